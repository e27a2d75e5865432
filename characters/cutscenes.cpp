// The cutscene an arrival starts: the recital kiosk's, built with the recital player; until then
// it is an empty sequence. The doors' cutscenes are in cutscenes_rooms.cpp, the check button's in
// cutscenes_machines.cpp.
#include "world/player.h"

namespace game {

void player::describeCutscenes(engine::Registrar<player>& r) {
    r.sequence("enterToDklpk", &player::enterToDklpk);
}

engine::Sequence player::enterToDklpk() { co_return; }

}  // namespace game
