# Writes the build's version and commit into OUT (a C++ source file), run by the build on every
# build: the commit is what `git describe --always --dirty` says of SOURCE_DIR, "unknown" outside
# a git tree or without git. The file is rewritten only when its text changes, so an unchanged
# commit rebuilds nothing.
#   cmake -DSOURCE_DIR=... -DOUT=... -DVERSION=... -P build_info.cmake
set(commit "unknown")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} describe --always --dirty
                  OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND NOT described STREQUAL "")
    set(commit "${described}")
  endif()
endif()
set(text "// Made by cmake/build_info.cmake on every build.\n#include \"engine/build_info.h\"\n\nstd::string_view engine::buildVersion() { return \"${VERSION}\"; }\nstd::string_view engine::buildCommit() { return \"${commit}\"; }\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUT} "${text}")
