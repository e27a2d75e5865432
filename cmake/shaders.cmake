# The shaders of engine/desktop/shaders/ written into one header of strings, OUT_DIR/sp_shaders.h:
# each file has no version line (the same text is compiled as GLSL 330 in the window and as
# OpenGL ES 3.0 in the browser; glslSource in engine/desktop/gl_program.h adds it).
set(SP_SHADERS world.vert world.frag depth.frag sky.vert sky.frag post.vert smooth.frag screen.vert screen.frag sign.frag)
set(SP_SHADER_DIR ${CMAKE_SOURCE_DIR}/engine/desktop/shaders)

function(sp_shader_header out_dir)
  set(header "// Written by cmake/shaders.cmake from engine/desktop/shaders/: not to be edited.\n")
  string(APPEND header "#pragma once\nnamespace engine::desktop::shaders {\n")
  foreach(s ${SP_SHADERS})
    set(file ${SP_SHADER_DIR}/${s})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(READ ${file} body)
    string(MAKE_C_IDENTIFIER ${s} id)
    string(APPEND header "inline constexpr const char* ${id} = R\"glsl(${body})glsl\";\n")
  endforeach()
  string(APPEND header "}  // namespace engine::desktop::shaders\n")
  file(CONFIGURE OUTPUT ${out_dir}/sp_shaders.h CONTENT "${header}" @ONLY)
endfunction()
