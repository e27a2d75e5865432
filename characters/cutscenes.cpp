// The cutscenes' names in the registry. The kiosk's way in (`enterToDklpk`) is built with the
// recital player (activities/recital.cpp); the doors' cutscenes are in cutscenes_rooms.cpp, the
// check button's in cutscenes_machines.cpp.
#include "world/player.h"

namespace game {

void player::describeCutscenes(engine::Registrar<player>& r) {
    r.sequence("enterToDklpk", &player::enterToDklpk);
}

}  // namespace game
