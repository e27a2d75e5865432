// Walkers: objects that patrol a fixed circuit of points on their own, for as long as the
// scene runs. They take no part in the story.
#pragma once

#include <vector>

#include "engine/registry.h"
#include "engine/script.h"

namespace game {

class fa : public engine::Script {
public:
    static constexpr const char* kClassName = "fa";
    static void describe(engine::Registrar<fa>& r);

    std::vector<engine::GameObject*> points;  ///< the circuit, in order
    int32_t currentPointIndex = 0;            ///< the point the walker heads for
    engine::NavAgent* agent = nullptr;

    void started() override;
    void update() override;
    /// Sends the agent to points[currentPointIndex]; nothing when there are no points.
    void SetDestination();
};

}  // namespace game
