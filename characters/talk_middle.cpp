// The conversations of the middle story: pman, vadi, ham (talk_lham), nazm and fre. Blocks are
// tested in order; each step acts in one frame and then waits its time. Three have a brush-off,
// a first conversation and a follow-up that awards a piece; vadi has a brush-off and one
// conversation; fre has one conversation only. Conversation cameras (partner, player):
// pman 2, 3; vadi 4, 5; ham 6, 7; nazm 8, 9; fre 10, 11.
#include "characters/att.h"
#include "characters/talk.h"
#include "characters/townsfolk.h"
#include "save/dave.h"
#include "world/player.h"
#include "world/wiring.h"

namespace game {

// clang-format off
engine::Sequence player::talk_Pman() {
    if (!_att || !_lbig || !_pman) co_return;  // nobody to talk to

    // Block 1, brush-off: before the story begins, or after the follow-up.
    if ((_pman->talk == 2 || _lbig->talk == 0) && !nowTalking) {
        nowTalking = true; dontMove = true; camOn(3); _att->startTalk(); _pman->face = 2; play(auT, 51);  co_await wait(1.3);
        camOff(3); camOn(2); play(auPm, 0);                                                               co_await wait(2);
        camOff(3); camOff(2); _pman->face = 1; _att->StopTalk(); dontMove = false; nowTalking = false;
    }

    // Block 2, first conversation: opens the fuses, the gears and the machine.
    if (_pman->talk == 0 && _lbig->talk == 1) {
        dontMove = true; nowTalking = true; _pman->talk = 1; camOn(3); _att->startTalk(); _pman->face = 2; play(auT, 21); trigger(Anim, "talk");  co_await wait(5.2);
        camOff(3); camOn(2); play(auPm, 1);  co_await wait(20);
        camOn(3); camOff(2); play(auT, 22);  co_await wait(9.3);
        camOff(3); camOff(2); trigger(Anim, "idle"); _pman->face = 1; _att->StopTalk(); dontMove = false; nowTalking = false;
    }

    // Block 3, follow-up once the machine is complete: the piece of tikmap[0].
    if (_pman->talk == 1 && fixSaba && !nowTalking) {
        dontMove = true; nowTalking = true; _pman->talk = 2; camOn(3); _att->startTalk(); _pman->face = 2; play(auT, 23); trigger(Anim, "talk");  co_await wait(3.5);
        camOff(3); camOn(2); play(auPm, 2);                                                        co_await wait(7.3);
        camOn(3); camOff(2); play(auT, 24);                                                        co_await wait(6.5);
        camOff(3); camOn(2); trigger(Anim, "idle"); play(auPm, 3);                                 co_await wait(8.17);
        camOff(3); camOff(2); _pman->face = 1; _att->StopTalk(); dontMove = false; awardPiece(0);  co_await wait(1);
        pieceNotice();
    }
}

engine::Sequence player::talk_vadi() {
    if (!_att || !_lbig || !_vadi) co_return;

    // Block 1, brush-off: before the story begins, or on every free visit after the conversation.
    if ((_vadi->talk == 1 && !nowTalking && !dontMove) || (_lbig->talk == 0 && !nowTalking)) {
        nowTalking = true; dontMove = true; camOn(5); _att->startTalk(); _vadi->face = 2; play(auT, 73);  co_await wait(4.2);
        camOff(5); camOn(4); play(auLv, 4);                                                               co_await wait(9.5);
        camOff(5); camOff(4); _vadi->face = 1; _att->StopTalk(); dontMove = false; nowTalking = false;
    }

    // Block 2, the conversation: opens the temperature panel. Stage 1 is saved by the next
    // save point, not here.
    if (_vadi->talk == 0 && _lbig->talk == 1) {
        dontMove = true; _vadi->talk = 1; camOn(5); _att->startTalk(); _vadi->face = 2; play(auT, 16);  co_await wait(4.8);
        camOff(5); camOn(4); play(auLv, 1);                                                             co_await wait(10.7);
        camOn(5); camOff(4); play(auT, 17);                                                             co_await wait(6.1);
        camOff(5); camOn(4); play(auLv, 2);                                                             co_await wait(15.2);
        camOn(5); camOff(4); play(auT, 18);                                                             co_await wait(6.1);
        camOff(5); camOn(4); play(auLv, 3);                                                             co_await wait(18.3);
        camOn(5); camOff(4); play(auT, 19);                                                             co_await wait(3);
        camOff(5); camOff(4); _vadi->face = 1; _att->StopTalk(); dontMove = false;
    }
}

engine::Sequence player::talk_lham() {
    if (!_att || !_lbig || !_ham) co_return;

    // Block 1, brush-off.
    if ((_ham->talk == 2 || _lbig->talk == 0) && !nowTalking) {
        nowTalking = true; dontMove = true; camOn(7); _att->startTalk(); _ham->face = 2; play(auT, 29);  co_await wait(5.1);
        camOff(7); camOn(6); play(auLa, 0);                                                              co_await wait(4);
        camOff(7); camOff(6); _ham->face = 1; _att->StopTalk(); dontMove = false; nowTalking = false;
    }

    // Block 2, first conversation: opens the heater. Same first line as the brush-off, shorter wait.
    if (_ham->talk == 0 && _lbig->talk == 1) {
        dontMove = true; _ham->talk = 1; camOn(7); _att->startTalk(); _ham->face = 2; play(auT, 29);  co_await wait(4.9);
        camOff(7); camOn(6); play(auLa, 3);                                                           co_await wait(12.8);
        camOn(7); camOff(6); play(auT, 30);                                                           co_await wait(5.4);
        camOff(7); camOn(6); play(auLa, 4);                                                           co_await wait(14);
        camOn(7); camOff(6); play(auT, 31);                                                           co_await wait(4.2);
        camOff(7); camOff(6); _ham->face = 1; _att->StopTalk(); dontMove = false;
    }

    // Block 3, follow-up once the heater is fixed: the piece of tikmap[2].
    if (_ham->talk == 1 && fixedHeater == 1) {
        dontMove = true; nowTalking = true; _ham->talk = 2; camOn(7); _att->startTalk(); _ham->face = 2; play(auT, 32);  co_await wait(3);
        camOff(7); camOn(6); play(auLa, 5);                                                       co_await wait(3);
        camOff(7); camOff(6); _ham->face = 1; _att->StopTalk(); dontMove = false; awardPiece(2);  co_await wait(1);
        pieceNotice();
    }
}

engine::Sequence player::talk_nazm() {
    if (!_att || !_lbig || !_nazm) co_return;

    // Block 1, brush-off.
    if ((_nazm->talk == 2 || _lbig->talk == 0) && !nowTalking) {
        nowTalking = true; dontMove = true; camOn(9); _att->startTalk(); _nazm->face = 2; play(auT, 0);  co_await wait(1.5);
        camOff(9); camOn(8); play(auLn, 0);                                                              co_await wait(3);
        camOff(9); camOff(8); _nazm->face = 1; _att->StopTalk(); dontMove = false; nowTalking = false;
    }

    // Block 2, first conversation: opens the cinema's close-up, the button and the cloth.
    if (_nazm->talk == 0 && _lbig->talk == 1) {
        dontMove = true; _nazm->talk = 1; camOn(9); _att->startTalk(); _nazm->face = 2; play(auT, 11);  co_await wait(11.5);
        camOff(9); camOn(8); play(auLn, 1);                                                             co_await wait(41.9);
        camOff(9); camOff(8); _nazm->face = 1; _att->StopTalk(); dontMove = false;
    }

    // Block 3, follow-up with the three cinema finds, which it takes: the piece of tikmap[5].
    if (_nazm->talk == 1 && cinemaSecFind == 3) {
        dontMove = true; nowTalking = true; _nazm->talk = 2; camOn(9); _att->startTalk(); _nazm->face = 2; play(auT, 15);  co_await wait(23);
        camOff(9); camOn(8); play(auLn, 2);  co_await wait(11.2);
        // The piece is counted and saved, the three finds leave the bag, then its map mark shows.
        camOff(9); camOff(8); _nazm->face = 1; _att->StopTalk(); dontMove = false; lohCount = lohCount + 1; if (_dave) _dave->daveG();
        setActive(icoCloth, false); setActive(icoButton, false); setActive(icoKnife, false); setActive(tikmap, 5, true);  co_await wait(1);
        pieceNotice();
    }
}

engine::Sequence player::talk_fre() {
    if (!_att || !_lbig || !_fre) co_return;

    // The one conversation: opens dudi's conversation at door 12. Each of fre's lines stops her
    // smoke (only while the character is in the café); her last words are the player's, which
    // play on as the character is let go.
    if (_fre->talk == 0 && _lbig->talk == 1) {
        dontMove = true; _fre->talk = 1; camOn(11); _att->startTalk(); _fre->face = 2; play(auT, 42);  co_await wait(3.2);
        camOff(11); camOn(10); play(auMa, 1); trigger(_fre->Anim, "talk"); _fre->smookOff();           co_await wait(5.1);
        camOn(11); camOff(10); play(auT, 43); trigger(_fre->Anim, "idle");                             co_await wait(2);
        camOff(11); camOn(10); play(auMa, 0); trigger(_fre->Anim, "talk"); _fre->smookOff();           co_await wait(3.2);
        trigger(_fre->Anim, "idle"); camOff(11); camOff(10); _fre->face = 1; _att->StopTalk(); dontMove = false; play(auT, 44);
    }
}
// clang-format on

}  // namespace game
