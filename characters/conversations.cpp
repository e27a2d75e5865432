// What every conversation shares: the registration of the story's sequences and handlers, the
// steps that recur in many timelines (conversation cameras, the piece award and its notice),
// the bag and the map that the first meeting opens, and the pickup notices' timer.
//
// The conversations themselves: talk_lbig.cpp (the first and the last), talk_middle.cpp
// (pman, vadi, ham, nazm, fre) and talk_late.cpp (dudi, sim, doc, naser, the hotel).
#include "save/dave.h"
#include "world/player.h"
#include "world/wiring.h"

namespace game {

void player::describeStory(engine::Registrar<player>& r) {
    r.sequence("talk_Lbig", &player::talk_Lbig);
    r.sequence("talk_Pman", &player::talk_Pman);
    r.sequence("talk_vadi", &player::talk_vadi);
    r.sequence("talk_lham", &player::talk_lham);
    r.sequence("talk_nazm", &player::talk_nazm);
    r.sequence("talk_fre", &player::talk_fre);
    r.sequence("talk_dudi", &player::talk_dudi);
    r.sequence("talk_sim", &player::talk_sim);
    r.sequence("talk_doc", &player::talk_doc);
    r.sequence("talk_naser", &player::talk_naser);
    r.sequence("talk_hotel", &player::talk_hotel);
    r.sequence("logdaveshow", &player::logdaveshow);
    r.sequence("logshowDelayToOff", &player::logshowDelayToOff);
    r.operation("Btn_BagOpen", &player::Btn_BagOpen);
    r.operation("Btn_BagClose", &player::Btn_BagClose);
    r.operation("Btn_MapOpen", &player::Btn_MapOpen);
    r.operation("Btn_MapClose", &player::Btn_MapClose);
}

// --- Steps shared by the timelines -----------------------------------------------------------

void player::camOn(size_t i) { setCamera(at(talkCams, i), true); }
void player::camOff(size_t i) { setCamera(at(talkCams, i), false); }

void player::awardPiece(size_t mark) {
    lohCount = lohCount + 1;
    if (_dave) _dave->daveG();
    setActive(tikmap, mark, true);
}

void player::pieceNotice() {
    setActive(icoLog, Notice::kPiece, true);
    start(logshowDelayToOff());
    play(ef, Sfx::kPieceFound);
    nowTalking = false;
}

engine::Sequence player::logshowDelayToOff() {
    co_await wait(2.0);
    setAllActive(icoLog, false);
}

// --- The bag and the map ---------------------------------------------------------------------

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

}  // namespace game
