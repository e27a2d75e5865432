// Errors in what the game is given: a scene file, a scenario line.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/internal/text_file.h"

namespace engine {

/// A scene file that cannot be used. The message names the file, the object, the field and the
/// index where they apply; the program exits with status 2. The names come from the file: any
/// control byte in them is written as \xNN, never printed raw.
class SceneError : public std::runtime_error {
public:
    explicit SceneError(const std::string& what) : std::runtime_error(printable(what)) {}
};

}  // namespace engine
