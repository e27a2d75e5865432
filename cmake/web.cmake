# The browser build (the `web` preset, under emcmake): the libraries come from scripts/web-deps,
# built from Debian's source packages into a cache outside the build tree; SP_WEB_DEPS names
# that cache. Header-only libraries (nlohmann-json, CLI11) are Debian's installed headers, copied
# there so that no system include folder reaches the WebAssembly compiler.
if(NOT SP_WEB_DEPS)
  # Where scripts/web-deps puts them, by the same rule.
  if(DEFINED ENV{SP_WEB_CACHE})
    set(SP_WEB_DEPS "$ENV{SP_WEB_CACHE}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(SP_WEB_DEPS "$ENV{XDG_CACHE_HOME}/seven-pieces/web-deps")
  else()
    set(SP_WEB_DEPS "$ENV{HOME}/.cache/seven-pieces/web-deps")
  endif()
endif()
if( NOT EXISTS "${SP_WEB_DEPS}/deps.cmake")
  message(FATAL_ERROR "SP_WEB_DEPS (${SP_WEB_DEPS}) has no deps.cmake: run scripts/web-deps first")
endif()
include("${SP_WEB_DEPS}/deps.cmake")

function(sp_web_static name lib inc)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${lib}")
  target_include_directories(${name} SYSTEM INTERFACE "${inc}")
endfunction()

sp_web_static(SQLite::SQLite3 "${SP_WEB_SQLITE}/lib/libsqlite3.a" "${SP_WEB_SQLITE}/include")
sp_web_static(BulletCollision "${SP_WEB_BULLET}/lib/libBulletCollision.a" "${SP_WEB_BULLET}/include/bullet")
sp_web_static(LinearMath "${SP_WEB_BULLET}/lib/libLinearMath.a" "${SP_WEB_BULLET}/include/bullet")
set(SP_BULLET_INCLUDE "${SP_WEB_BULLET}/include/bullet")
set(RECAST_INCLUDE_DIR "${SP_WEB_RECAST}/include" CACHE PATH "" FORCE)
set(RECAST_LIBRARY "${SP_WEB_RECAST}/lib/libRecast.a" CACHE FILEPATH "" FORCE)
set(DETOUR_LIBRARY "${SP_WEB_RECAST}/lib/libDetour.a" CACHE FILEPATH "" FORCE)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${SP_WEB_HEADERS}")
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${SP_WEB_HEADERS}")
set(CLI11_FOUND TRUE)

# One thread: the browser's main loop runs the game; nothing in the headless engine starts one.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The clips' headers, read here with Debian's ffprobe, for the browser has no FFmpeg (see
# engine/internal/video/manifest_video.cpp). A changed clip configures again.
find_program(SP_FFPROBE ffprobe REQUIRED)
file(GLOB sp_clips "${CMAKE_SOURCE_DIR}/videos/*.mp4")
set(sp_manifest "")
foreach(clip ${sp_clips})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${clip})
  execute_process(COMMAND ${SP_FFPROBE} -v error -select_streams v:0
                  -show_entries stream=width,height,r_frame_rate,nb_frames -of csv=p=0 ${clip}
                  OUTPUT_VARIABLE probe OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ffprobe could not read ${clip}")
  endif()
  string(REPLACE "," ";" probe "${probe}")
  list(GET probe 0 w)
  list(GET probe 1 h)
  list(GET probe 2 rate)
  list(GET probe 3 frames)
  get_filename_component(name ${clip} NAME)
  string(APPEND sp_manifest "${name} ${w} ${h} ${rate} ${frames}\n")
endforeach()
set(SP_CLIP_MANIFEST "${CMAKE_BINARY_DIR}/clips.txt")
file(WRITE ${SP_CLIP_MANIFEST} "${sp_manifest}")
add_compile_definitions(SP_CLIP_MANIFEST="${SP_CLIP_MANIFEST}")
include(${CMAKE_CURRENT_LIST_DIR}/web_media.cmake)  # the clips and voice lines the site fetches

# Clang 14 warns that it takes <experimental/coroutine>'s types for coroutines (engine/coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
# EM_ASM's JavaScript names its arguments $0, $1, ...: a '$' clang would otherwise call non-standard.
add_compile_options(-Wno-dollar-in-identifier-extension)

# The game's errors are exceptions (a bad scene file, a bad scenario line): caught, as natively.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
