// Tap-to-walk, the arrival dispatch, the main camera's follow point, footsteps and the
// restore placement.
#include "world/player.h"

namespace game {

void player::describeWorld(engine::Registrar<player>& r) {
    r.operation("Btn_dontMovetrue", &player::Btn_dontMovetrue);
    r.operation("Btn_UnMoveTuch", &player::Btn_UnMoveTuch);
    r.operation("playerGoHotelPoint", &player::playerGoHotelPoint);
    r.operation("oneStepAU", &player::oneStepAU);
    r.operation("twoStepAU", &player::twoStepAU);
    r.operation("BTN_Dor", &player::BTN_Dor);
    r.sequence("UnMoveTuchDelay", &player::UnMoveTuchDelay);
    r.sequence("dorDelay", &player::dorDelay);
    r.sequence("auDor1", &player::auDor1);
    r.sequence("auDor2", &player::auDor2);
    r.sequence("auDor3", &player::auDor3);
    r.sequence("auDor4", &player::auDor4);
    r.sequence("auDor5", &player::auDor5);
}

void player::update() {}
void player::lateUpdate() {}
void player::Btn_dontMovetrue() { dontMove = true; }
void player::Btn_UnMoveTuch() {}
engine::Sequence player::UnMoveTuchDelay() { co_return; }
void player::playerGoHotelPoint() {}
void player::oneStepAU() {}
void player::twoStepAU() {}

}  // namespace game
