#include "characters/walkers.h"

#include "engine/log.h"

namespace game {

void fa::describe(engine::Registrar<fa>& r) {
    r.field("points", &fa::points);
    // An index into `points`: the walk on from it adds one, so a scene may not start it near the
    // end of 32 bits.
    r.field("currentPointIndex", &fa::currentPointIndex, {.least = 0, .most = 65535});
    r.field("agent", &fa::agent);
    r.operation("SetDestination", &fa::SetDestination);
}

void fa::started() {
    agent = object().get<engine::NavAgent>();
    anim = object().get<engine::Animator>();
    if (!agent) {
        log().error("fa: no navigation agent found on '" + object().name() + "'; the walker stays idle");
        return;
    }
    SetDestination();
}

void fa::SetDestination() {
    if (!agent || points.empty()) return;
    size_t i = size_t(currentPointIndex);
    if (currentPointIndex < 0 || i >= points.size() || !points[i]) return;  // a point the scene never wired
    agent->setDestination(points[i]->transform().position());
}

void fa::update() {
    if (!agent || points.empty()) return;
    if (anim)
        anim->setFloat("speed", agent->speed > 0 ? engine::length(agent->velocity()) / agent->speed : 0.0f);
    if (agent->remainingDistance() < 0.1f) {
        int32_t last = int32_t(points.size()) - 1;
        currentPointIndex = currentPointIndex == last ? 0 : (currentPointIndex + 1) % int32_t(points.size());
        SetDestination();
    }
}

}  // namespace game
