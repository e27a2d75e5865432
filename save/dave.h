// The save controller: writes the eight story keys at save points and rebuilds the world from
// them on Continue.
#pragma once

#include "engine/registry.h"
#include "engine/script.h"

namespace game {

class player;

class dave : public engine::Script {
public:
    static constexpr const char* kClassName = "dave";
    static void describe(engine::Registrar<dave>& r);

    player* pl = nullptr;
};

}  // namespace game
