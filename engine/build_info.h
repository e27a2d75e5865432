// What this build is: the game's version (set once, in the top CMakeLists.txt's project()) and
// the commit it was built from, for --version and for the recordings a run writes (a replay on
// another build says so). The values are written into a source file of the build folder each
// time the game is built (cmake/build_info.cmake), so a new commit recompiles one file.
#pragma once

#include <string_view>

namespace engine {

/// The project's version (CMake's project()), "0.1.0".
std::string_view buildVersion();
/// The commit as `git describe --always --dirty` gave it when the game was built ("2791743",
/// "2791743-dirty"); "unknown" for a tree outside git.
std::string_view buildCommit();

}  // namespace engine
