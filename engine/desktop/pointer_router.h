// Turns window events into the game's pointer presses, drags and releases. The left mouse button
// and the first finger on a touch screen are the one primary pointer; a press lands in pixels of the
// 1280x720 reference screen and goes into the engine's input queue, where the engine's own hit
// test decides whether a control or the world gets it. Nothing else looks at the pointer.
#pragma once

#include <SDL.h>

#include <optional>

#include "engine/desktop/letterbox.h"
#include "engine/input.h"

namespace engine::desktop {

class PointerRouter {
public:
    /// The press or release that `e` makes, if any. `windowW`/`windowH` are the window's size in
    /// the units of mouse events (touch positions come as fractions of it).
    std::optional<PointerEvent> route(const SDL_Event& e, const Letterbox& box, int windowW, int windowH);
    bool held() const { return held_ != Held::None; }

private:
    enum class Held { None, Mouse, Finger };
    std::optional<PointerEvent> press(float winX, float winY, const Letterbox& box, Held by);
    std::optional<PointerEvent> release(float winX, float winY, const Letterbox& box);
    std::optional<PointerEvent> move(float winX, float winY, const Letterbox& box);

    Held held_ = Held::None;
    SDL_FingerID finger_ = 0;
    bool inGame_ = false;          // the held pointer went down on the game area, not on a bar
    float lastX_ = 0, lastY_ = 0;  // reference pixels where the held pointer last was
};

}  // namespace engine::desktop
