// The headless backend: a fixed screen (1280x720 unless set) and a fixed step (60 per second
// unless set), nothing drawn and nothing sounded; sounds "play" by the game clock. It keeps the
// event log that timeline tests read (off until a test starts it).
#pragma once

#include "engine/internal/backend.h"
#include "engine/internal/event_log.h"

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
    EventLog* eventLog() override { return &events_; }
    /// The faces it follows belong to the scene that goes.
    void sceneUnloading(Scene&) override { events_.unwatchFaces(); }

    EventLog& events() { return events_; }

private:
    int width_, height_, steps_;
    AudioOut audio_;
    Platform platform_;
    EventLog events_;
};

}  // namespace engine
