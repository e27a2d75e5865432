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
    engine::Animator* anim = nullptr;  ///< its figure's animator, told how fast it walks (may be none)

    void started() override;
    /// Walks on to the next point once it has arrived; its animator's "speed" is the share of
    /// the agent's top speed it walks at, so that the walk clip keeps the walk's pace.
    void update() override;
    /// Sends the agent to points[currentPointIndex]; nothing when there are no points.
    void SetDestination();
};

}  // namespace game
