// What the conversation files share besides the player's own step helpers.
#pragma once

#include "engine/components.h"

namespace game {

/// Sets a trigger ("talk", "idle") on an animator; an unwired animator does nothing.
inline void trigger(engine::Animator* anim, const char* name) {
    if (anim) anim->setTrigger(name);
}

}  // namespace game
