// Where the 1280x720 reference screen sits in a window of any size: scaled uniformly to fit and
// centred, with bars on the sides that are too long. The game itself always sees the reference
// screen (the world camera's aspect, the on-screen controls, the taps); only the window scales.
#pragma once

#include <algorithm>

namespace engine::desktop {

constexpr int kReferenceWidth = 1280;
constexpr int kReferenceHeight = 720;

struct Letterbox {
    float x = 0, y = 0;  ///< top-left corner of the game area, in window units
    float scale = 1;     ///< window units per reference pixel

    static Letterbox fit(float windowW, float windowH) {
        Letterbox b;
        if (windowW <= 0 || windowH <= 0) return b;
        b.scale = std::min(windowW / kReferenceWidth, windowH / kReferenceHeight);
        b.x = (windowW - kReferenceWidth * b.scale) * 0.5f;
        b.y = (windowH - kReferenceHeight * b.scale) * 0.5f;
        return b;
    }
    float width() const { return kReferenceWidth * scale; }
    float height() const { return kReferenceHeight * scale; }

    float toWindowX(float refX) const { return x + refX * scale; }
    float toWindowY(float refY) const { return y + refY * scale; }
    float toReferenceX(float winX) const { return (winX - x) / scale; }
    float toReferenceY(float winY) const { return (winY - y) / scale; }
    /// True when a window point lies on the game area (not on a bar).
    bool contains(float winX, float winY) const {
        float rx = toReferenceX(winX), ry = toReferenceY(winY);
        return rx >= 0 && ry >= 0 && rx < kReferenceWidth && ry < kReferenceHeight;
    }
};

}  // namespace engine::desktop
