/*
 * Builds timestamped entries for what happens in the running game, turns them into text, and wraps
 * a store so that its writes are logged too. The entry-making methods go through one private
 * helper that stamps the time, and then fill in the fields their kind needs. None of them tests
 * the recording flag, so the caller has to do so first, as the store wrapper does. Faces work
 * differently: they are polled, and an entry appears when a reading differs from the last one.
 */
#include "engine/internal/event_log.h"

#include <cstdio>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/store.h"

namespace engine {

const char* kindName(EventKind kind) {
    switch (kind) {
        case EventKind::SoundStarted:
            return "sound started";
        case EventKind::SoundStopped:
            return "sound stopped";
        case EventKind::CameraOn:
            return "camera on";
        case EventKind::CameraOff:
            return "camera off";
        case EventKind::ObjectOn:
            return "object on";
        case EventKind::ObjectOff:
            return "object off";
        case EventKind::Face:
            return "face";
        case EventKind::Trigger:
            return "trigger";
        case EventKind::StoreSet:
            return "store set";
        case EventKind::StoreRemoved:
            return "store removed";
        case EventKind::StoreCleared:
            return "store cleared";
        case EventKind::ObjectMade:
            return "object made";
        case EventKind::ObjectDestroyed:
            return "object destroyed";
    }
    // Reached only by a value outside the enumerators; with no default label, a compiler that
    // checks enum switches can point out a kind added without a name.
    return "?";
}

// Subject and detail are left out when empty, but a face or store value is printed even when it is
// 0: key "met" set to 2 at 3 s gives "3.000 s store set met = 2".
std::string describe(const Event& e) {
    char at[32];
    std::snprintf(at, sizeof at, "%.3f s ", ticksToSeconds(e.time));
    std::string s = at + std::string(kindName(e.kind));
    if (!e.subject.empty()) s += " " + e.subject;
    if (!e.detail.empty()) s += " \"" + e.detail + "\"";
    if (e.kind == EventKind::Face || e.kind == EventKind::StoreSet) s += " = " + std::to_string(e.value);
    return s;
}

// The reference points into the vector, so it holds only until the next add or clear; callers fill
// in the entry at once. Without a bound clock the time is 0.
Event& EventLog::add(EventKind kind, std::string subject) {
    Event& e = events_.emplace_back();
    e.time = now_ ? *now_ : 0;
    e.kind = kind;
    e.subject = std::move(subject);
    return e;
}

void EventLog::watchFace(std::string name, std::function<int32_t()> state) {
    // Must be read before the function is moved into the watch, since a moved-from function can't
    // be relied on to be callable.
    int32_t first = state();
    watches_.push_back({std::move(name), std::move(state), first});
}

void EventLog::sound(const AudioSource& source, bool started) {
    Event& e = add(started ? EventKind::SoundStarted : EventKind::SoundStopped, source.object().name());
    e.detail = source.clip.name;
    e.object = &source.object();
}

void EventLog::activation(const GameObject& object, bool on, bool changed) {
    // Having a camera component alone decides between the camera and object kinds, whatever else
    // the object carries.
    const bool camera = object.get<Camera>() != nullptr;
    EventKind kind = camera ? (on ? EventKind::CameraOn : EventKind::CameraOff)
                            : (on ? EventKind::ObjectOn : EventKind::ObjectOff);
    Event& e = add(kind, object.name());
    e.changed = changed;
    e.object = &object;
}

void EventLog::trigger(const Animator& animator, const std::string& name) {
    Event& e = add(EventKind::Trigger, animator.object().name());
    e.detail = name;
    e.object = &animator.object();
}

void EventLog::storeWrite(EventKind kind, std::string_view key, int32_t value) {
    add(kind, std::string(key)).value = value;
}

void EventLog::made(const GameObject& copy, const std::string& templateName) {
    Event& e = add(EventKind::ObjectMade, copy.name());
    e.detail = templateName;
    e.object = &copy;
}

void EventLog::destroyed(const GameObject& object) {
    // No pointer: the object is deleted at the end of the frame, the entry stays.
    add(EventKind::ObjectDestroyed, object.name());
}

// Compares with the previous sample only, so a face that goes 1, 2, 1 between two calls leaves no
// entry.
void EventLog::sampleFaces() {
    for (Watch& w : watches_) {
        int32_t now = w.state();
        if (now == w.last) continue;
        w.last = now;
        add(EventKind::Face, w.name).value = now;
    }
}

namespace {

class RecordingStore final : public Store {
public:
    RecordingStore(std::unique_ptr<Store> inner, EventLog& log) : inner_(std::move(inner)), log_(log) {}

    int get(std::string_view key) const override { return inner_->get(key); }
    bool has(std::string_view key) const override { return inner_->has(key); }
    void set(std::string_view key, int value) override {
        // The inner store is written first, so a write that throws is not logged.
        inner_->set(key, value);
        if (log_.recording()) log_.storeWrite(EventKind::StoreSet, key, value);
    }
    void remove(std::string_view key) override {
        inner_->remove(key);
        if (log_.recording()) log_.storeWrite(EventKind::StoreRemoved, key);
    }
    void clear() override {
        inner_->clear();
        if (log_.recording()) log_.storeWrite(EventKind::StoreCleared, "");
    }
    std::vector<std::string> keys() const override { return inner_->keys(); }
    // Grouping affects only the inner store: writes inside a group are logged as they are made,
    // not at the commit.
    void beginGroup() override { inner_->beginGroup(); }
    void commitGroup() override { inner_->commitGroup(); }
    bool healthy() const override { return inner_->healthy(); }
    bool persistent() const override { return inner_->persistent(); }
    bool pending() const override { return inner_->pending(); }

private:
    std::unique_ptr<Store> inner_;
    EventLog& log_;
};

}  // namespace

// Takes ownership of the inner store, which must not be null, and keeps a reference to the log,
// which must outlive the result.
std::unique_ptr<Store> recordWrites(std::unique_ptr<Store> inner, EventLog& log) {
    return std::make_unique<RecordingStore>(std::move(inner), log);
}

}  // namespace engine
