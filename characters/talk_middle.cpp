// The conversations of the middle story: pman, vadi, ham (talk_lham), nazm and fre. Blocks are
// tested in order; each step acts in one frame and then waits its time. Three have a brush-off,
// a first conversation and a follow-up that awards a piece; vadi has a brush-off and one
// conversation; fre has one conversation only. Conversation cameras (partner, player):
// pman 2, 3; vadi 4, 5; ham 6, 7; nazm 8, 9; fre 10, 11.
#include "characters/talk.h"
#include "shared/att.h"
#include "shared/save_points.h"
#include "shared/townsfolk.h"
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

// clang-format off
engine::Sequence player::talk_Pman() {
    if (!_att || !_lbig || !_pman) co_return;  // nobody to talk to
    constexpr size_t partner = TalkCam::kPman, me = TalkCam::kPmanPlayer;

    // Block 1, brush-off: before the story begins, or after the follow-up.
    if ((_pman->talk == 2 || _lbig->talk == 0) && !nowTalking) {
        nowTalking = true; dontMove = true; camOn(me); _att->startTalk(); _pman->face = 2; play(auT, 51);  co_await wait(1.3);
        camOff(me); camOn(partner); play(auPm, 0);                                                         co_await wait(2);
        camOff(me); camOff(partner); _pman->face = 1; _att->StopTalk(); dontMove = false; nowTalking = false;
    }

    // Block 2, first conversation: opens the fuses, the gears and the machine.
    if (_pman->talk == 0 && _lbig->talk == 1) {
        dontMove = true; nowTalking = true; _pman->talk = 1; camOn(me); _att->startTalk(); _pman->face = 2; play(auT, 21); trigger(Anim, "talk");  co_await wait(5.2);
        camOff(me); camOn(partner); play(auPm, 1);                                                                                                 co_await wait(20);
        camOn(me); camOff(partner); play(auT, 22);                                                                                                 co_await wait(9.3);
        camOff(me); camOff(partner); trigger(Anim, "idle"); _pman->face = 1; _att->StopTalk(); dontMove = false; nowTalking = false;
    }

    // Block 3, follow-up once the machine is complete: the piece of tikmap[0].
    if (_pman->talk == 1 && fixSaba && !nowTalking) {
        dontMove = true; nowTalking = true; _pman->talk = 2; camOn(me); _att->startTalk(); _pman->face = 2; play(auT, 23); trigger(Anim, "talk");  co_await wait(3.5);
        camOff(me); camOn(partner); play(auPm, 2);                                                                                                 co_await wait(7.3);
        camOn(me); camOff(partner); play(auT, 24);                                                                                                 co_await wait(6.5);
        camOff(me); camOn(partner); trigger(Anim, "idle"); play(auPm, 3);                                                                          co_await wait(8.17);
        camOff(me); camOff(partner); _pman->face = 1; _att->StopTalk(); dontMove = false; awardPiece(PieceMark::kPman);                            co_await wait(1);
        pieceNotice();
    }
}

engine::Sequence player::talk_vadi() {
    if (!_att || !_lbig || !_vadi) co_return;
    constexpr size_t partner = TalkCam::kVadi, me = TalkCam::kVadiPlayer;

    // Block 1, brush-off: before the story begins, or on every free visit after the conversation.
    if ((_vadi->talk == 1 && !nowTalking && !dontMove) || (_lbig->talk == 0 && !nowTalking)) {
        nowTalking = true; dontMove = true; camOn(me); _att->startTalk(); _vadi->face = 2; play(auT, 73);  co_await wait(4.2);
        camOff(me); camOn(partner); play(auLv, 4);                                                         co_await wait(9.5);
        camOff(me); camOff(partner); _vadi->face = 1; _att->StopTalk(); dontMove = false; nowTalking = false;
    }

    // Block 2, the conversation: opens the temperature panel. Stage 1 is saved by the next
    // save point, not here.
    if (_vadi->talk == 0 && _lbig->talk == 1) {
        dontMove = true; _vadi->talk = 1; camOn(me); _att->startTalk(); _vadi->face = 2; play(auT, 16);  co_await wait(4.8);
        camOff(me); camOn(partner); play(auLv, 1);                                                       co_await wait(10.7);
        camOn(me); camOff(partner); play(auT, 17);                                                       co_await wait(6.1);
        camOff(me); camOn(partner); play(auLv, 2);                                                       co_await wait(15.2);
        camOn(me); camOff(partner); play(auT, 18);                                                       co_await wait(6.1);
        camOff(me); camOn(partner); play(auLv, 3);                                                       co_await wait(18.3);
        camOn(me); camOff(partner); play(auT, 19);                                                       co_await wait(3);
        camOff(me); camOff(partner); _vadi->face = 1; _att->StopTalk(); dontMove = false;
    }
}

engine::Sequence player::talk_lham() {
    if (!_att || !_lbig || !_ham) co_return;
    constexpr size_t partner = TalkCam::kHam, me = TalkCam::kHamPlayer;

    // Block 1, brush-off.
    if ((_ham->talk == 2 || _lbig->talk == 0) && !nowTalking) {
        nowTalking = true; dontMove = true; camOn(me); _att->startTalk(); _ham->face = 2; play(auT, 29);  co_await wait(5.1);
        camOff(me); camOn(partner); play(auLa, 0);                                                        co_await wait(4);
        camOff(me); camOff(partner); _ham->face = 1; _att->StopTalk(); dontMove = false; nowTalking = false;
    }

    // Block 2, first conversation: opens the heater. Same first line as the brush-off, shorter wait.
    if (_ham->talk == 0 && _lbig->talk == 1) {
        dontMove = true; _ham->talk = 1; camOn(me); _att->startTalk(); _ham->face = 2; play(auT, 29);  co_await wait(4.9);
        camOff(me); camOn(partner); play(auLa, 3);                                                     co_await wait(12.8);
        camOn(me); camOff(partner); play(auT, 30);                                                     co_await wait(5.4);
        camOff(me); camOn(partner); play(auLa, 4);                                                     co_await wait(14);
        camOn(me); camOff(partner); play(auT, 31);                                                     co_await wait(4.2);
        camOff(me); camOff(partner); _ham->face = 1; _att->StopTalk(); dontMove = false;
    }

    // Block 3, follow-up once the heater is fixed: the piece of tikmap[2].
    if (_ham->talk == 1 && fixedHeater == 1) {
        dontMove = true; nowTalking = true; _ham->talk = 2; camOn(me); _att->startTalk(); _ham->face = 2; play(auT, 32);  co_await wait(3);
        camOff(me); camOn(partner); play(auLa, 5);                                                                        co_await wait(3);
        camOff(me); camOff(partner); _ham->face = 1; _att->StopTalk(); dontMove = false; awardPiece(PieceMark::kHam);     co_await wait(1);
        pieceNotice();
    }
}

engine::Sequence player::talk_nazm() {
    if (!_att || !_lbig || !_nazm) co_return;
    constexpr size_t partner = TalkCam::kNazm, me = TalkCam::kNazmPlayer;

    // Block 1, brush-off.
    if ((_nazm->talk == 2 || _lbig->talk == 0) && !nowTalking) {
        nowTalking = true; dontMove = true; camOn(me); _att->startTalk(); _nazm->face = 2; play(auT, 0);  co_await wait(1.5);
        camOff(me); camOn(partner); play(auLn, 0);                                                        co_await wait(3);
        camOff(me); camOff(partner); _nazm->face = 1; _att->StopTalk(); dontMove = false; nowTalking = false;
    }

    // Block 2, first conversation: opens the cinema's close-up, the button and the cloth.
    if (_nazm->talk == 0 && _lbig->talk == 1) {
        dontMove = true; _nazm->talk = 1; camOn(me); _att->startTalk(); _nazm->face = 2; play(auT, 11);  co_await wait(11.5);
        camOff(me); camOn(partner); play(auLn, 1);                                                       co_await wait(41.9);
        camOff(me); camOff(partner); _nazm->face = 1; _att->StopTalk(); dontMove = false;
    }

    // Block 3, follow-up with the three cinema finds, which it takes: the piece of tikmap[5].
    if (_nazm->talk == 1 && cinemaSecFind == 3) {
        dontMove = true; nowTalking = true; _nazm->talk = 2; camOn(me); _att->startTalk(); _nazm->face = 2; play(auT, 15);                                                                                    co_await wait(23);
        camOff(me); camOn(partner); play(auLn, 2);                                                                                                                                                            co_await wait(11.2);
        camOff(me); camOff(partner); _nazm->face = 1; _att->StopTalk(); dontMove = false; lohCount = lohCount + 1; if (_dave) _dave->daveG();
        // The piece is counted and saved, the three finds leave the bag, then its map mark shows.
        setActive(icoCloth, false); setActive(icoButton, false); setActive(icoKnife, false); setActive(tikmap, PieceMark::kNazm, true);  co_await wait(1);
        pieceNotice();
    }
}

engine::Sequence player::talk_fre() {
    if (!_att || !_lbig || !_fre) co_return;
    constexpr size_t partner = TalkCam::kFre, me = TalkCam::kFrePlayer;

    // The one conversation: opens dudi's conversation at door 12. Each of fre's lines stops her
    // smoke (only while the character is in the café); her last words are the player's, which
    // play on as the character is let go.
    if (_fre->talk == 0 && _lbig->talk == 1) {
        dontMove = true; _fre->talk = 1; camOn(me); _att->startTalk(); _fre->face = 2; play(auT, 42);  co_await wait(3.2);
        camOff(me); camOn(partner); play(auMa, 1); trigger(_fre->Anim, "talk"); _fre->smookOff();      co_await wait(5.1);
        camOn(me); camOff(partner); play(auT, 43); trigger(_fre->Anim, "idle");                        co_await wait(2);
        camOff(me); camOn(partner); play(auMa, 0); trigger(_fre->Anim, "talk"); _fre->smookOff();      co_await wait(3.2);
        trigger(_fre->Anim, "idle"); camOff(me); camOff(partner); _fre->face = 1; _att->StopTalk(); dontMove = false; play(auT, 44);
    }
}
// clang-format on

}  // namespace game
