// Physics queries and trigger volumes, built from a scene's colliders when it loads.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/registry.h"

namespace engine {

class Scene;
class Collider;
class GameObject;

/// A trigger volume and another collider started or stopped touching.
struct TriggerEvent {
    Collider* trigger = nullptr;
    Collider* other = nullptr;
    bool enter = true;
};

class Physics {
public:
    virtual ~Physics() = default;
    /// Builds the physics world of a freshly loaded scene. Throws SceneError on bad colliders.
    virtual void build(Scene& scene) = 0;
    virtual void clear() = 0;
    /// Casts a ray of unlimited length against enabled, non-trigger colliders of active objects.
    virtual std::optional<RaycastHit> raycast(const Ray& ray) = 0;
    /// Moves bodies by their velocity, then reports which trigger volumes started and stopped
    /// touching another collider since the last step: every leaving before any entering, each
    /// group in a fixed order. Objects added to the scene since the last query take part.
    virtual void step(double dt, std::vector<TriggerEvent>& out) = 0;
    /// Forgets an object that is about to be deleted: its colliders and body leave the world
    /// without a report of leaving (what touched it simply touches nothing any more).
    virtual void remove(GameObject& object) = 0;
};

/// No colliders at all: rays hit nothing, no trigger ever fires.
std::unique_ptr<Physics> makeNullPhysics();

}  // namespace engine

class btCollisionWorld;

namespace engine {
/// The Bullet-backed physics of a game scene.
std::unique_ptr<Physics> makeBulletPhysics();
/// The Bullet world of a physics makeBulletPhysics made (null for any other), for a benchmark
/// that times Bullet's own calls on the very world the engine's are timed on.
btCollisionWorld* bulletWorldOf(Physics& physics);
}  // namespace engine
