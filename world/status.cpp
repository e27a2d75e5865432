// The half-second status tick: counters, the heater display, the in-game buttons following
// dontMove, the all-pieces event, and three sounds whose volume follows a distance.
#include "world/player.h"

namespace game {

void player::statusTick() {}

}  // namespace game
