// Input: the pointer (mouse button 1 or a touch, in pixels of the screen, top-left origin) and
// keys of the keyboard by name.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject;

struct PointerEvent {
    float x = 0, y = 0;
    bool down = true;    ///< false: the pointer was released
    bool moved = false;  ///< the pressed pointer moved to (x, y), still down: a drag
};

/// What a pointer-down at a screen point touches (Engine::touchAt decides it).
struct Touch {
    enum class Kind {
        World,    ///< no control and no cover there: the world sees the touch
        Control,  ///< a visible button or slider, bound to a handler or not
        Cover,    ///< a visible rect that is drawn or blocks (a panel, a fade): takes it, does nothing
    };
    Kind kind = Kind::World;
    GameObject* object = nullptr;  ///< the control or the cover; null for the world
};

/// A key of the keyboard going down or coming up (the backend ignores auto-repeat).
struct KeyEvent {
    std::string key;  ///< the key's name, as a KeyBinding names it
    bool down = true;
};

class Input {
public:
    /// Queued by the backend; the engine takes every queued key at the next frame's input step.
    void pushKey(KeyEvent e) { keys_.push_back(std::move(e)); }
    std::vector<KeyEvent> takeKeys() { return std::exchange(keys_, {}); }

    /// Queued by the backend or the scenario runner; the engine takes at most one event per
    /// frame, so that no tap is lost when several arrive between two frames. Moves of a drag
    /// that arrive one after another keep only the last: where the finger is now is what counts.
    void push(PointerEvent e) {
        if (e.moved && !queue_.empty() && queue_.back().moved)
            queue_.back() = e;
        else
            queue_.push_back(e);
    }
    bool pending() const { return !queue_.empty(); }

    /// The world's view of this frame: did the primary pointer go down (on no control)?
    bool pointerDown() const { return down_.has_value(); }
    /// Where it went down; meaningful only when pointerDown().
    PointerEvent pointer() const { return down_.value_or(PointerEvent{}); }
    /// Did a touch land on an on-screen control in this frame's input step, or between the
    /// last frame and this one (a key or the scenario runner pressing a control)? The world
    /// takes it as a touch that was not for it: a walk's pending arrival is dropped.
    bool controlTouched() const { return controlTouched_; }

    // Frame bookkeeping, by the engine.
    std::optional<PointerEvent> takeNext() {
        if (queue_.empty()) return std::nullopt;
        auto e = queue_.front();
        queue_.pop_front();
        return e;
    }
    void setWorldPointer(std::optional<PointerEvent> e) { down_ = e; }
    void noteControlTouched() { controlTouched_ = true; }
    /// The frame's scripts have seen this frame's touches.
    void endFrame() { controlTouched_ = false; }
    void clear() {
        queue_.clear();
        keys_.clear();
        down_.reset();
        controlTouched_ = false;
    }

private:
    std::deque<PointerEvent> queue_;
    std::vector<KeyEvent> keys_;  // a vector: taking it each frame allocates nothing while no key came
    std::optional<PointerEvent> down_;
    bool controlTouched_ = false;
};

}  // namespace engine
