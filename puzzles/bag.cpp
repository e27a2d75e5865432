// The bag, the map and the pickup notices' timer. The first meeting with lbig opens the bag
// and the map; the bag holds the character until it is closed.
#include "world/player.h"
#include "shared/wiring.h"

namespace game {

void player::describeBag(engine::Registrar<player>& r) {
    r.operation("Btn_BagOpen", &player::Btn_BagOpen);
    r.operation("Btn_BagClose", &player::Btn_BagClose);
    r.operation("Btn_MapOpen", &player::Btn_MapOpen);
    r.operation("Btn_MapClose", &player::Btn_MapClose);
    r.sequence("logshowDelayToOff", &player::logshowDelayToOff);
}

void player::Btn_BagOpen() {
    setActive(bag, true);
    dontMove = true;
    // A walk in progress stops where it is.
    if (agent) agent->setDestination(object().transform().position());
}

void player::Btn_BagClose() {
    dontMove = false;
    setActive(bag, false);
    setActive(btnBag, true);
    for (auto* line : auT)
        if (line) line->stop();
}

void player::Btn_MapOpen() {
    setActive(map, true);
    setActive(mapbtn, false);
    play(ef, Sfx::kMapOpens);
}

void player::Btn_MapClose() {
    setActive(map, false);
    setActive(mapbtn, true);
}

engine::Sequence player::logshowDelayToOff() {
    co_await wait(2.0);
    setAllActive(icoLog, false);
}

}  // namespace game
