// A headless backend that passes every call on to another: the base of the runs that watch the
// game from outside while it plays (the playthrough's watch after every step, the soak's count
// of scene loads). A run overrides the calls it watches and passes them on itself.
#pragma once

#include "engine/headless/headless_backend.h"

namespace engine {

class RelayBackend : public Backend {
public:
    explicit RelayBackend(HeadlessBackend& inner) : inner_(inner) {}
    const char* name() const override { return inner_.name(); }
    int screenWidth() const override { return inner_.screenWidth(); }
    int screenHeight() const override { return inner_.screenHeight(); }
    int stepsPerSecond() const override { return inner_.stepsPerSecond(); }
    AudioOut& audio() override { return inner_.audio(); }
    Platform& platform() override { return inner_.platform(); }
    void sceneLoaded(Scene& s) override { inner_.sceneLoaded(s); }
    void sceneUnloading(Scene& s) override { inner_.sceneUnloading(s); }
    void frameDone() override { inner_.frameDone(); }
    EventLog* eventLog() override { return inner_.eventLog(); }

private:
    HeadlessBackend& inner_;
};

}  // namespace engine
