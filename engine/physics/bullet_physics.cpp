// Placeholder until the Bullet world is built: no colliders.
#include "engine/physics.h"

namespace engine {
std::unique_ptr<Physics> makeBulletPhysics() { return makeNullPhysics(); }
}  // namespace engine
