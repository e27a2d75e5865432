// Cutscenes started by arrivals and doors. Each is built with its own part of the story; until
// then it is an empty sequence.
#include "world/player.h"

namespace game {

void player::describeCutscenes(engine::Registrar<player>& r) {
    r.sequence("enterToDklpk", &player::enterToDklpk);
    r.sequence("demoMedical", &player::demoMedical);
    r.sequence("demoCafeWait", &player::demoCafeWait);
    r.sequence("massajDemoStart", &player::massajDemoStart);
}

engine::Sequence player::demoMedical() { co_return; }
engine::Sequence player::demoCafeWait() { co_return; }
engine::Sequence player::massajDemoStart() { co_return; }

}  // namespace game
