# The browser build's media, made at build time into the folders of the site beside the page
# (SP_WEB_SITE), for what is fetched after the first visit's start:
#  - videos/NAME.mp4: each clip of videos/ encoded as every phone browser plays it, with the same
#    size, frame rate and frame count, which the build checks (tools/web_clips.py); the browser's
#    <video> element decodes them (engine/web_media/);
#  - voices/: every voice line spoken by the native espeak-ng and fitted as the desktop fits it,
#    in Ogg Vorbis, with voices.json (tools/voices/make_voices.cpp), fetched by VoiceFiles.
# The maker of the voices is a native program (what Emscripten compiles cannot run at build time):
# it is built here with the machine's own compiler as a project of its own.
set(SP_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "The folder a static server serves the browser build from")
find_program(SP_PYTHON3 python3 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(SP_FFMPEG ffmpeg REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(SP_HOST_CXX NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)

set(sp_web_clips "")
foreach(clip ${sp_clips})  # the clips cmake/web.cmake read the headers of
  get_filename_component(name ${clip} NAME)
  list(APPEND sp_web_clips ${SP_WEB_SITE}/videos/${name})
endforeach()
add_custom_command(OUTPUT ${sp_web_clips}
  COMMAND ${SP_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/web_clips.py ${CMAKE_SOURCE_DIR}/videos ${SP_WEB_SITE}/videos
  DEPENDS ${sp_clips} ${CMAKE_SOURCE_DIR}/tools/web_clips.py
  COMMENT "The clips for the browser's decoder (H.264 Main, faststart)"
  VERBATIM)
add_custom_target(sp_web_clips ALL DEPENDS ${sp_web_clips})

include(ExternalProject)
set(sp_maker_dir ${CMAKE_BINARY_DIR}/voice-maker)
set(sp_maker ${sp_maker_dir}/sp-make-voices)
ExternalProject_Add(sp_voice_maker
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/voices
  BINARY_DIR ${sp_maker_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${SP_HOST_CXX}
  BUILD_ALWAYS ON  # its sources are the desktop's: their own build decides what is new
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${sp_maker})
file(GLOB sp_scene_files "${CMAKE_SOURCE_DIR}/scenes/*.json")
add_custom_command(OUTPUT ${SP_WEB_SITE}/voices/voices.json
  COMMAND ${sp_maker} --scenes ${CMAKE_SOURCE_DIR}/scenes --out ${SP_WEB_SITE}/voices --ffmpeg ${SP_FFMPEG}
  DEPENDS sp_voice_maker ${sp_maker} ${sp_scene_files}
  COMMENT "The voice lines, spoken, fitted and compressed"
  VERBATIM)
add_custom_target(sp_web_voices ALL DEPENDS ${SP_WEB_SITE}/voices/voices.json)
