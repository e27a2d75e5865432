// The face record shared by the player character's head (`att`) and the nine townspeople:
// the face is a texture on one mesh, animated by swapping that mesh's shared material among a
// few prepared frames (0 rest, 1 talk, 2 blink; the head also has 3, a second talk frame).
// Its code is in shared/face.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/registry.h"
#include "engine/script.h"

namespace game {

/// `material` of a face: its prepared frames.
struct FaceFrame {
    enum : int {
        kRest = 0,
        kTalk = 1,
        kBlink = 2,
        kTalk2 = 3,  ///< the head's second talk frame
    };
};

class FaceScript : public engine::Script {
public:
    engine::Animator* Anim = nullptr;         ///< animator on the script's own object
    std::vector<engine::Material*> material;  ///< the face frames (FaceFrame)
    int32_t x = 0;                            ///< frame shown last
    engine::Renderer* rend = nullptr;         ///< renderer of the face mesh
    int32_t face = 0;                         ///< 1 idle, 2 talking
    int32_t timer = 0;                        ///< whole seconds counted by timerCount

    /// Seconds counter: wait 1 s, count, start a fresh copy of itself.
    engine::Sequence timerCount();

protected:
    /// Shows frame i: x := i, then the face renderer takes material[x] as its shared material.
    void show(int i);
    /// Start-up common to every face: the animator, the face renderer, the rest frame, face 1.
    void takeFace();
};

}  // namespace game
