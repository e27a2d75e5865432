// What this build is: the game's version (set once, in the top CMakeLists.txt's project()) and
// the commit it was built from. The values are written into a source file of the build folder
// each time the game is built (cmake/build_info.cmake), so a new commit recompiles one file.
#pragma once

#include <string_view>

namespace engine {
std::string_view buildVersion();
std::string_view buildCommit();
}  // namespace engine
