// Placeholder until the Recast mesh is built: no navigation.
#include "engine/navigation.h"

namespace engine {
std::unique_ptr<Navigation> makeRecastNavigation() { return makeNullNavigation(); }
}  // namespace engine
