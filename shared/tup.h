// The club shooter's controller, on the club screen. Built with the club shooter (activities/).
#pragma once

#include "engine/registry.h"
#include "engine/script.h"

namespace game {

class tup : public engine::Script {
public:
    static constexpr const char* kClassName = "tup";
    static void describe(engine::Registrar<tup>&) {}
};

}  // namespace game
