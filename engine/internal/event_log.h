// The event log: what the game did to the world, with the game time it did it at, so that a
// test can check a timeline step by step (which line played, which camera went on, which face
// started talking, which trigger fired, which story key was written, which object was made from
// a template or destroyed).
//
// The headless backend keeps one; the engine writes to it only while it records, so a game
// that never starts it pays one test of a flag per event. Entries are kept in the order the
// game made them; several entries share a game time when one step does several things.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sequence.h"

namespace engine {

class Animator;
class AudioSource;
class GameObject;
class Store;

enum class EventKind : uint8_t {
    SoundStarted,  ///< subject: the AudioSource's object; detail: its clip
    SoundStopped,  ///< a sound cut off while it could still be heard
    CameraOn,      ///< activation of an object that carries a camera
    CameraOff,
    ObjectOn,  ///< activation of any other object
    ObjectOff,
    Face,             ///< subject: a followed face; value: its new state (1 idle, 2 talking)
    Trigger,          ///< subject: the animator's object; detail: the trigger's name
    StoreSet,         ///< subject: the key; value: what was written
    StoreRemoved,     ///< subject: the key
    StoreCleared,     ///< every key deleted
    ObjectMade,       ///< subject: a copy of a template, made while the scene runs; detail: the template
    ObjectDestroyed,  ///< subject: the object destroyed (it goes at the end of the frame)
};

/// "sound started", "camera on", ... (for messages).
const char* kindName(EventKind kind);

struct Event {
    Ticks time = 0;  ///< game time of the step that did it
    EventKind kind = EventKind::SoundStarted;
    std::string subject;
    std::string detail;
    int32_t value = 0;
    /// Activations: false when the object already was in the state asked for. The log keeps
    /// such requests too, because a timeline names every switch a step makes.
    bool changed = true;
    /// The object concerned (sounds, activations, triggers, objects made); valid while its scene
    /// is loaded and the object is not destroyed. Null for an object destroyed.
    const GameObject* object = nullptr;
};

/// One line for a test's message: "12.500 s camera on talkCam3".
std::string describe(const Event& e);

class EventLog {
public:
    /// Starts recording (entries already kept stay).
    void start() { recording_ = true; }
    void stop() { recording_ = false; }
    bool recording() const { return recording_; }
    /// What recording() reads, for a caller that tests it on every step (the scheduler).
    const bool* recordingFlag() const { return &recording_; }
    void clear() { events_.clear(); }
    const std::vector<Event>& events() const { return events_; }

    /// Follows a face state that the game keeps in its own fields: `state` is read after every
    /// step of a timed sequence and at the end of every frame, and each change is logged as a
    /// Face entry under `name`. Watches reach into the loaded scene, so they are dropped when
    /// it unloads. The first reading is taken here and is not logged.
    void watchFace(std::string name, std::function<int32_t()> state);
    void unwatchFaces() { watches_.clear(); }

    // --- Written by the engine -------------------------------------------------------------
    /// The clock whose game time stamps every entry (the engine binds its own).
    void bindClock(const Ticks* now) { now_ = now; }
    void sound(const AudioSource& source, bool started);
    void activation(const GameObject& object, bool on, bool changed);
    void trigger(const Animator& animator, const std::string& name);
    void storeWrite(EventKind kind, std::string_view key, int32_t value = 0);
    void made(const GameObject& copy, const std::string& templateName);
    void destroyed(const GameObject& object);
    /// Reads every followed face and logs the ones that changed.
    void sampleFaces();

private:
    struct Watch {
        std::string name;
        std::function<int32_t()> state;
        int32_t last;
    };
    Event& add(EventKind kind, std::string subject);

    bool recording_ = false;
    const Ticks* now_ = nullptr;
    std::vector<Event> events_;
    std::vector<Watch> watches_;
};

/// A store that writes through to `inner` and logs every write in `log` while it records.
std::unique_ptr<Store> recordWrites(std::unique_ptr<Store> inner, EventLog& log);

}  // namespace engine
