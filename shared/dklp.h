// The recital player in the music room. Built with the recital player (activities/).
#pragma once

#include "engine/registry.h"
#include "engine/script.h"

namespace game {

class dklp : public engine::Script {
public:
    static constexpr const char* kClassName = "dklp";
    static void describe(engine::Registrar<dklp>&) {}
};

}  // namespace game
