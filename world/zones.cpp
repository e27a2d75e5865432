// Zone triggers: camera zones, door, info, check and pickup zones.
#include "world/player.h"

namespace game {

void player::triggerEnter(engine::Collider&) {}
void player::triggerExit(engine::Collider&) {}

}  // namespace game
