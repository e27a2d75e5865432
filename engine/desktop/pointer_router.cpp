#include "engine/desktop/pointer_router.h"

#include <algorithm>

namespace engine::desktop {

std::optional<PointerEvent> PointerRouter::press(float winX, float winY, const Letterbox& box, Held by) {
    // One pointer at a time: a second finger or the mouse during a touch changes nothing. A
    // press on a bar beside the game area is no press for the game, but it is the pointer until
    // it lifts (a thumb resting on the bar leaves a second finger as much a second one).
    if (held_ != Held::None) return std::nullopt;
    held_ = by;
    inGame_ = box.contains(winX, winY);
    if (!inGame_) return std::nullopt;
    lastX_ = box.toReferenceX(winX);
    lastY_ = box.toReferenceY(winY);
    return PointerEvent{lastX_, lastY_, true};
}

std::optional<PointerEvent> PointerRouter::release(float winX, float winY, const Letterbox& box) {
    held_ = Held::None;
    if (!inGame_) return std::nullopt;
    // A release may happen off the game area (dragged onto a bar): kept on the screen's edge.
    float rx = std::clamp(box.toReferenceX(winX), 0.0f, float(kReferenceWidth - 1));
    float ry = std::clamp(box.toReferenceY(winY), 0.0f, float(kReferenceHeight - 1));
    return PointerEvent{rx, ry, false};
}

std::optional<PointerEvent> PointerRouter::move(float winX, float winY, const Letterbox& box) {
    if (!inGame_) return std::nullopt;
    // Dragged off the game area the pointer stays on the screen's edge, as a release there does.
    lastX_ = std::clamp(box.toReferenceX(winX), 0.0f, float(kReferenceWidth - 1));
    lastY_ = std::clamp(box.toReferenceY(winY), 0.0f, float(kReferenceHeight - 1));
    return PointerEvent{lastX_, lastY_, true, true};
}

std::optional<PointerEvent> PointerRouter::route(const SDL_Event& e, const Letterbox& box, int windowW,
                                                 int windowH) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also come as made-up mouse events; the finger events below are the real ones.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            return press(float(e.button.x), float(e.button.y), box, Held::Mouse);
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (held_ != Held::Mouse) break;
            return release(float(e.button.x), float(e.button.y), box);
        case SDL_MOUSEMOTION:
            // Only a drag: the pointer held down by the mouse, moving.
            if (e.motion.which == SDL_TOUCH_MOUSEID || held_ != Held::Mouse) break;
            return move(float(e.motion.x), float(e.motion.y), box);
        case SDL_FINGERMOTION:
            if (held_ != Held::Finger || e.tfinger.fingerId != finger_) break;
            return move(e.tfinger.x * float(windowW), e.tfinger.y * float(windowH), box);
        case SDL_FINGERDOWN: {
            if (held_ != Held::None) break;  // a second finger
            finger_ = e.tfinger.fingerId;
            return press(e.tfinger.x * float(windowW), e.tfinger.y * float(windowH), box, Held::Finger);
        }
        case SDL_FINGERUP:
            if (held_ != Held::Finger || e.tfinger.fingerId != finger_) break;
            return release(e.tfinger.x * float(windowW), e.tfinger.y * float(windowH), box);
        case SDL_WINDOWEVENT:
            // The window lost the pointer mid-press (focus taken away): the press ends where it
            // began, so that a held button is let go rather than stuck.
            if (held_ != Held::None && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                held_ = Held::None;
                if (!inGame_) break;
                return PointerEvent{lastX_, lastY_, false};
            }
            break;
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace engine::desktop
