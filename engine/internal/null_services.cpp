// Physics and navigation for scenes (and tests) that have none.
#include "engine/components.h"
#include "engine/internal/navigation.h"
#include "engine/internal/physics.h"

namespace engine {

namespace {

// Answers physics and navigation calls without any world or mesh: queries come back empty or
// false, and neither class has fields, so calls work in any order, even before build.
class NullPhysics final : public Physics {
public:
    void build(Scene&) override {}
    void clear() override {}
    std::optional<RaycastHit> raycast(const Ray&) override { return std::nullopt; }
    // The event list is left as passed in, and bodies keep their positions whatever their
    // velocity.
    void step(double, std::vector<TriggerEvent>&) override {}
    void remove(GameObject&) override {}
};

class NullNavigation final : public Navigation {
public:
    void build(Scene&) override {}
    void clear() override {}
    bool available() const override { return false; }
    bool setDestination(NavAgent&, Vec3) override { return false; }
    // With no mesh to snap to, the object lands exactly on the given point.
    void warp(NavAgent& agent, Vec3 position) override { agent.object().transform().setPosition(position); }
    // Only the flag changes; enabling does not move the object.
    void setEnabled(NavAgent& agent, bool on) override { agent.enabled_ = on; }
    void step(double) override {}
    std::optional<Vec3> nearestPoint(Vec3) const override { return std::nullopt; }
    bool reachable(Vec3, Vec3) const override { return false; }
};

}  // namespace

std::unique_ptr<Physics> makeNullPhysics() {
    return std::make_unique<NullPhysics>();
}
std::unique_ptr<Navigation> makeNullNavigation() {
    return std::make_unique<NullNavigation>();
}

}  // namespace engine
