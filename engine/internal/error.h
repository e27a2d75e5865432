// Errors in what the game is given: a scene file, a scenario line.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// A scene file that cannot be used. The message names the file, the object, the field and the
/// index where they apply; the program exits with status 2.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
