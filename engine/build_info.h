// Which build this is: the version the project gives itself and the commit it was built from,
// for --version and for the recordings a run writes (a replay on another build says so).
#pragma once

#include <string_view>

namespace engine {

/// The project's version (CMake's project()), "0.1.0".
std::string_view buildVersion();
/// The commit as `git describe --always --dirty` gave it when CMake configured the build
/// ("2791743", "2791743-dirty"); "unknown" for a tree outside git.
std::string_view buildCommit();

}  // namespace engine
