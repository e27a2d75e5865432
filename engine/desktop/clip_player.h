// Which clip of a glTF node an object shows, and how far into it, from its animator: the pose is
// the window's alone, the animator's parameters and triggers stay what the game's rules set.
//  - walking ("speed" above the walk cycle's threshold, 0.1 without a cycle): the "walk" clip,
//    its time running at the walk's pace (at speed 1 the clip plays at its own rate);
//  - else the clip of the last trigger fired: "open" and "close" play once and hold their last
//    pose, any other ("talk", "idle", "work") loops;
//  - else, or when the file has no such clip, "idle" looping, and without it the rest pose.
// A trigger fired before the object was first drawn counts as played out: a door opened before
// its room was shown stands open.
#pragma once

#include <map>
#include <string>

#include "engine/components.h"
#include "engine/desktop/gltf_model.h"

namespace engine::desktop {

class ClipPlayer {
public:
    struct Choice {
        const ModelClip* clip = nullptr;  ///< null: the rest pose
        float time = 0;
    };
    /// The clip and time to show at game time `now` (seconds); call once per drawn frame.
    Choice update(const Model& model, const Animator* animator, double now);

private:
    std::map<std::string, int> seen_;  ///< trigger counts already acted on
    bool primed_ = false;
    std::string action_;
    double actionStart_ = 0;
    double last_ = 0;
    double walked_ = 0;  ///< seconds of walk clip played: game seconds times "speed"
};

/// Clips that play once and hold their end; every other clip loops.
bool clipHolds(const std::string& name);

}  // namespace engine::desktop
