// Small helpers over the scene wiring: the game addresses everything by fixed indices into
// wired arrays, and a step that would act on nothing (an empty entry, a short array) does
// nothing at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/components.h"
#include "engine/object.h"

namespace game {

/// `v + by` for `by` >= 0, held at the largest 32-bit value rather than passing it: the
/// counters nothing in play bounds (seconds since start-up, the club game's score) grow with it.
inline int32_t addHeld(int32_t v, int32_t by) {
    return v > INT32_MAX - by ? INT32_MAX : v + by;
}

template <class T>
T* at(const std::vector<T*>& v, size_t i) {
    return i < v.size() ? v[i] : nullptr;
}

inline void setActive(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}
inline void setActive(const std::vector<engine::GameObject*>& v, size_t i, bool on) {
    setActive(at(v, i), on);
}
/// Switches every object of an array, first to last.
inline void setAllActive(const std::vector<engine::GameObject*>& v, bool on) {
    for (auto* o : v) setActive(o, on);
}

inline void play(const std::vector<engine::AudioSource*>& v, size_t i) {
    if (auto* a = at(v, i)) a->play();
}
inline void stopSound(const std::vector<engine::AudioSource*>& v, size_t i) {
    if (auto* a = at(v, i)) a->stop();
}

/// A camera is on while its object is active.
inline void setCamera(engine::Camera* c, bool on) {
    if (c) c->object().setActive(on);
}
/// Every camera of the array off, first to last, then entry `i` on.
inline void switchCameras(const std::vector<engine::Camera*>& cams, size_t i) {
    for (auto* c : cams) setCamera(c, false);
    setCamera(at(cams, i), true);
}

}  // namespace game
