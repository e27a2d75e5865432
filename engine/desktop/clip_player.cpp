#include "engine/desktop/clip_player.h"

#include <algorithm>
#include <cmath>

namespace engine::desktop {

namespace {
constexpr float kWalkAbove = 0.1f;     ///< the walk cycle's own threshold, where there is no cycle
constexpr double kLongestStep = 0.25;  ///< a stall's gap counts as this much walking at most

float loopAt(double t, float length) {
    if (length <= 0) return 0;
    double r = std::fmod(t, double(length));
    return float(r < 0 ? r + length : r);
}
}  // namespace

bool clipHolds(const std::string& name) {
    return name == "open" || name == "close";
}

ClipPlayer::Choice ClipPlayer::update(const Model& model, const Animator* animator, double now) {
    double dt = primed_ ? std::clamp(now - last_, 0.0, kLongestStep) : 0.0;
    last_ = now;
    Choice c;
    if (animator) {
        // A trigger fired since the last frame starts its clip; the animator's last one wins.
        std::string fired;
        for (const auto& [name, count] : animator->triggers()) {
            int& seen = seen_[name];
            if (count > seen) fired = name;
            seen = count;
        }
        if (!fired.empty()) {
            if (animator->triggerCount(animator->lastTrigger()) > 0) fired = animator->lastTrigger();
            action_ = fired;
            actionStart_ = primed_ ? now : -1e9;  // fired before this object was first drawn: played out
        }
        float speed = animator->getFloat("speed");
        float above =
            animator->cycle && animator->cycle->param == "speed" ? animator->cycle->above : kWalkAbove;
        walked_ += dt * double(speed);
        if (speed > above)
            if (const ModelClip* walk = model.findClip("walk")) {
                primed_ = true;
                return {walk, loopAt(walked_, walk->length)};
            }
    }
    primed_ = true;
    if (!action_.empty())
        if (const ModelClip* clip = model.findClip(action_)) {
            double t = now - actionStart_;
            c.clip = clip;
            c.time = clipHolds(action_) ? float(std::clamp(t, 0.0, double(clip->length)))
                                        : loopAt(t, clip->length);
            return c;
        }
    if (const ModelClip* idle = model.findClip("idle")) return {idle, loopAt(now, idle->length)};
    return c;
}

}  // namespace engine::desktop
