// Passages: the door button carries the character between streets and rooms.
#include "world/player.h"

namespace game {

void player::BTN_Dor() {}
engine::Sequence player::dorDelay() { co_return; }
engine::Sequence player::auDor1() { co_return; }
engine::Sequence player::auDor2() { co_return; }
engine::Sequence player::auDor3() { co_return; }
engine::Sequence player::auDor4() { co_return; }
engine::Sequence player::auDor5() { co_return; }

}  // namespace game
