// The credits roll: the lines of the credits rise from below the screen to above it, at a
// steady pace, for as long as the credits are shown. Its code is in activities/credits.cpp.
#pragma once

#include <vector>

#include "engine/registry.h"
#include "engine/script.h"

namespace game {

class creditsRoll : public engine::Script {
public:
    static constexpr const char* kClassName = "creditsRoll";
    static void describe(engine::Registrar<creditsRoll>& r);
    /// Remembers where each line starts (its place in the scene, below the screen).
    void started() override;
    /// Moves every line up by `speed` times the frame's duration.
    void update() override;

    std::vector<engine::GameObject*> lines;  ///< the credits' lines, each a text in a rectangle
    float speed = 12;                        ///< reference pixels per second of game time; >= 0
    float risen = 0;  ///< how far the lines have risen since the credits appeared, in pixels

private:
    std::vector<float> startY_;
};

}  // namespace game
