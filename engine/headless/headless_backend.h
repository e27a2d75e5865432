// The headless backend: a fixed screen (1280x720 unless set) and a fixed step (60 per second
// unless set), nothing drawn and nothing sounded; sounds "play" by the game clock.
#pragma once

#include "engine/internal/backend.h"

namespace engine {

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(int width = 1280, int height = 720, int stepsPerSecond = 60)
        : width_(width), height_(height), steps_(stepsPerSecond) {}
    const char* name() const override { return "headless"; }
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    int stepsPerSecond() const override { return steps_; }
    AudioOut& audio() override { return audio_; }
    Platform& platform() override { return platform_; }

private:
    int width_, height_, steps_;
    AudioOut audio_;
    Platform platform_;
};

}  // namespace engine
