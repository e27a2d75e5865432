// The game state as data: one hash over every registered field of every script of a scene,
// so that two runs with the same seed and the same inputs can be compared.
#pragma once

#include <cstdint>

namespace engine {

class Scene;

/// FNV-1a over every field of every script, in scene order, folded to 32 bits (so that it
/// fits a scenario number exactly).
uint32_t stateHash(const Scene& scene);

}  // namespace engine
