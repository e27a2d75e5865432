// The logo scene: the logo sound, then one of five pictures with the wait notice, and the
// game scene six seconds after the logo scene started.
#pragma once

#include <vector>

#include "engine/registry.h"
#include "engine/script.h"

namespace game {

class fristsc : public engine::Script {
public:
    static constexpr const char* kClassName = "fristsc";
    static void describe(engine::Registrar<fristsc>& r);

    engine::AudioSource* au1 = nullptr;    ///< the logo sound
    engine::GameObject* wait = nullptr;    ///< the wait notice; inactive when the scene opens
    std::vector<engine::GameObject*> img;  ///< the pictures; indices 0 to 4 are drawn from

    void started() override;
    engine::Sequence logoDelay();
};

}  // namespace game
