// What every conversation shares: the registration of the conversation routines and the steps
// that recur in many timelines (conversation cameras, the piece award and its notice).
//
// The conversations themselves: talk_lbig.cpp (the first and the last), talk_middle.cpp
// (pman, vadi, ham, nazm, fre) and talk_late.cpp (dudi, sim, doc, naser, the hotel).
#include "shared/save_points.h"
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

void player::describeConversations(engine::Registrar<player>& r) {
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
}

void player::camOn(size_t i) {
    setCamera(at(talkCams, i), true);
}
void player::camOff(size_t i) {
    setCamera(at(talkCams, i), false);
}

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

}  // namespace game
