// The conversations of the late story: dudi (also started at door 12), sim, doc, naser (who has
// no script of his own: his stage is naserTalk) and the hotel remark. Blocks are tested in
// order; each step acts in one frame and then waits its time. Conversation cameras (partner,
// player): dudi 12, 13 and 14 for dudi's lines out of sight; sim 15, 16; doc 17, 18;
// naser 19, 20; the hotel 21.
#include "characters/talk.h"
#include "shared/att.h"
#include "shared/save_points.h"
#include "shared/townsfolk.h"
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

// clang-format off
engine::Sequence player::talk_dudi() {
    if (!_att || !_fre || !_dudi) co_return;
    constexpr size_t partner = TalkCam::kDudi, me = TalkCam::kDudiPlayer, unseen = TalkCam::kDudiUnseen;

    // Block 1, brush-off, only once dudi's milestone is reached.
    if (_dudi->talk == 2 && !nowTalking) {
        nowTalking = true; dontMove = true; _att->startTalk(); _dudi->face = 2; play(auT, 0); camOn(me);  co_await wait(1);
        play(auLd, 0); camOff(me); camOn(partner);                                                        co_await wait(2);
        camOff(me); camOff(partner); _att->StopTalk(); _dudi->face = 1; dontMove = false; nowTalking = false;
    }

    // Block 2, the talk with dudi out of sight: the player's lines keep the zone camera, dudi's
    // cut to camera 14. No faces move. Opens the café cutscene at door 18.
    if (_fre->talk == 1 && !wcTalk) {
        dontMove = true; _dudi->talk = 1; wcTalk = true;  co_await wait(1.5);
        dontMove = true; play(auT, 45);                   co_await wait(4);
        camOn(unseen); play(auLd, 1);                     co_await wait(4);
        camOff(unseen); play(auT, 46);                    co_await wait(3.5);
        camOn(unseen); play(auLd, 2);                     co_await wait(4);
        camOff(unseen); dontMove = false;
    }

    // Block 3, follow-up after the café cutscene: opens the keypad safe. Stage 2 is saved by the
    // next save point, not here.
    if (_dudi->talk == 1 && cafeDemoFinished) {
        dontMove = true; _dudi->talk = 2; _att->startTalk(); _dudi->face = 2; play(auT, 0); trigger(Anim, "talk"); camOn(me);  co_await wait(1);
        play(auLd, 3); camOff(me); camOn(partner);                                                                             co_await wait(4);
        camOn(me); camOff(partner); play(auT, 47);                                                                             co_await wait(14.5);
        camOff(me); camOn(partner); play(auLd, 4);                                                                             co_await wait(8.2);
        camOn(me); camOff(partner); play(auT, 48);                                                                             co_await wait(6.5);
        camOff(me); camOn(partner); trigger(Anim, "idle"); play(auLd, 5);                                                      co_await wait(19.9);
        camOff(me); camOff(partner); _att->StopTalk(); _dudi->face = 1; dontMove = false;
    }
}

engine::Sequence player::talk_sim() {
    if (!_att || !_lbig || !_sim) co_return;
    constexpr size_t partner = TalkCam::kSim, me = TalkCam::kSimPlayer;

    // Block 1, brush-off.
    if ((_sim->talk == 2 || _lbig->talk == 0) && !nowTalking) {
        nowTalking = true; dontMove = true; _att->startTalk(); _sim->face = 2; play(auT, 0); camOn(me);  co_await wait(1.2);
        play(auLc, 0); camOff(me); camOn(partner);                                                       co_await wait(1.5);
        camOff(me); camOff(partner); _att->StopTalk(); _sim->face = 1; dontMove = false; nowTalking = false;
    }

    // Block 2, first conversation: opens the generator, the oil, the goz and the hotel remark.
    if (_sim->talk == 0 && _lbig->talk == 1) {
        dontMove = true; _sim->talk = 1; _att->startTalk(); _sim->face = 2; play(auT, 4); camOn(me);  co_await wait(11.8);
        trigger(_sim->Anim, "talk"); play(auLc, 1); camOff(me); camOn(partner);                       co_await wait(25.7);
        camOff(me); camOff(partner); trigger(_sim->Anim, "idle"); _att->StopTalk(); _sim->face = 1; dontMove = false;
    }

    // Block 3, follow-up once the generator has oil and goz: the piece of tikmap[6].
    if (_sim->talk == 1 && jenHasGoz && jenHasOil) {
        dontMove = true; nowTalking = true; _sim->talk = 2; _att->startTalk(); _sim->face = 2; play(auT, 7); camOn(me);                             co_await wait(5.5);
        trigger(_sim->Anim, "talk"); play(auLc, 2); camOff(me); camOn(partner);                                                                     co_await wait(5.5);
        camOff(me); camOff(partner); trigger(_sim->Anim, "idle"); awardPiece(PieceMark::kSim); _att->StopTalk(); _sim->face = 1; dontMove = false;  co_await wait(1);
        pieceNotice();
    }
}

engine::Sequence player::talk_doc() {
    if (!_att || !_lbig || !_doc) co_return;
    constexpr size_t partner = TalkCam::kDoc, me = TalkCam::kDocPlayer;

    // Block 1, brush-off.
    if ((_doc->talk == 2 || _lbig->talk == 0) && !nowTalking) {
        nowTalking = true; dontMove = true; _att->startTalk(); _doc->face = 2; play(auT, 33); camOn(me);  co_await wait(3);
        trigger(_doc->Anim, "talk"); play(auDc, 4); camOff(me); camOn(partner);                           co_await wait(1.2);
        camOff(me); camOff(partner); trigger(_doc->Anim, "idle"); _att->StopTalk(); _doc->face = 1; dontMove = false; nowTalking = false;
    }

    // Block 2, first conversation: opens naser's conversation. Same first line as the brush-off.
    if (_doc->talk == 0 && _lbig->talk == 1) {
        dontMove = true; _doc->talk = 1; _att->startTalk(); _doc->face = 2; play(auT, 33); camOn(me);  co_await wait(3);
        trigger(_doc->Anim, "talk"); play(auDc, 1); camOff(me); camOn(partner);                        co_await wait(6);
        play(auT, 34); camOn(me); camOff(partner);                                                     co_await wait(5.3);
        play(auDc, 2); camOff(me); camOn(partner);                                                     co_await wait(15.6);
        play(auT, 35); camOn(me); camOff(partner); trigger(_doc->Anim, "idle");                        co_await wait(7.7);
        camOff(me); camOff(partner); _att->StopTalk(); _doc->face = 1; dontMove = false;
    }

    // Block 3, follow-up with the phone, which it takes: the piece of tikmap[4].
    if (_doc->talk == 1 && icoGushi && icoGushi->activeSelf()) {
        dontMove = true; nowTalking = true; _doc->talk = 2; _att->startTalk(); _doc->face = 2; play(auT, 40); camOn(me);                                                                                                        co_await wait(4);
        trigger(_doc->Anim, "talk"); play(auDc, 3); camOff(me); camOn(partner);                                                                                                                                                 co_await wait(4);
        camOff(me); camOff(partner); trigger(_doc->Anim, "idle"); setActive(icoGushi, false); awardPiece(PieceMark::kDoc); _att->StopTalk(); _doc->face = 1; setActive(objs, Prop::kDocAfterFollowUp, true); dontMove = false;  co_await wait(1);
        pieceNotice();
    }
}

engine::Sequence player::talk_naser() {
    if (!_att || !_doc) co_return;
    constexpr size_t partner = TalkCam::kNaser, me = TalkCam::kNaserPlayer;

    // Only the player's head talks: naser has no face script. Nothing here saves.
    // Block 1, first conversation, once doc has been met: opens the car.
    if (naserTalk == 0 && _doc->talk == 1) {
        dontMove = true; naserTalk = 1; _att->startTalk(); play(auT, 36); camOn(me);  co_await wait(3.3);
        play(auN, 1); camOff(me); camOn(partner);                                     co_await wait(5.6);
        play(auT, 37); camOn(me); camOff(partner);                                    co_await wait(6.4);
        play(auN, 2); camOff(me); camOn(partner);                                     co_await wait(6.3);
        play(auT, 38); camOn(me); camOff(partner);                                    co_await wait(2.5);
        play(auN, 0); camOff(me); camOn(partner);                                     co_await wait(9.3);
        camOff(me); camOff(partner); play(auT, 41); _att->StopTalk(); dontMove = false;
    }

    // Block 2, the car for the phone, swapped behind 1.5 s of black screen.
    if (naserTalk == 1 && icoCar && icoCar->activeSelf()) {
        dontMove = true; naserTalk = 2; _att->startTalk(); play(auT, 39); camOn(me);                                                                                        co_await wait(4);
        camOff(me); setActive(blackUI, true);                                                                                                                               co_await wait(1.5);
        setActive(blackUI, false); play(auN, 3); camOff(me); camOn(partner); setActive(objs, Prop::kNaserBeforeSwap, false); setActive(objs, Prop::kNaserAfterSwap, true);  co_await wait(3);
        camOff(partner); setActive(icoGushi, true); setActive(icoCar, false); _att->StopTalk(); play(ef, Sfx::kItemTaken); dontMove = false;
    }
}

engine::Sequence player::talk_hotel() {
    if (!_sim) co_return;
    constexpr size_t view = TalkCam::kHotel;

    // One remark of the player's, once per scene load, while sim is at stage 1.
    if (_sim->talk == 1 && !onceTalkmm) {
        onceTalkmm = true; dontMove = true; camOn(view); play(auT, 90); trigger(Anim, "talk");  co_await wait(8);
        trigger(Anim, "idle"); play(ef, Sfx::kHotelRemarkEnd);                                  co_await wait(5.3);
        camOff(view); dontMove = false;
    }
}
// clang-format on

}  // namespace game
