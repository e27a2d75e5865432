// What a backend supplies to the engine: the screen, the fixed step, sound output and the
// platform's own means. The headless backend draws and sounds nothing; the desktop backend
// mirrors the scene into a window and an audio device. Neither owns game state.
#pragma once

#include <memory>

#include "engine/platform.h"
#include "engine/sequence.h"

namespace engine {

class AudioSource;
class EventLog;
class Scene;

/// Sound output: told whenever a source starts, stops or changes volume.
class AudioOut {
public:
    virtual ~AudioOut() = default;
    virtual void play(AudioSource&) {}
    virtual void stop(AudioSource&) {}
    virtual void volumeChanged(AudioSource&) {}
    /// The scene is going away: silence every source of it.
    virtual void stopAll() {}
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    /// Simulation steps per second (the game always runs fixed steps).
    virtual int stepsPerSecond() const = 0;
    virtual AudioOut& audio() = 0;
    virtual Platform& platform() = 0;
    /// A scene was loaded (backends prepare what they draw).
    virtual void sceneLoaded(Scene&) {}
    /// The scene is about to be destroyed.
    virtual void sceneUnloading(Scene&) {}
    /// A fixed step has finished (the desktop backend draws here while a scenario drives frames).
    virtual void frameDone() {}
    /// The log of what the game does to the world, for tests; null where the backend keeps none.
    virtual EventLog* eventLog() { return nullptr; }
};

}  // namespace engine
