// The conversation with lbig, which opens the story and closes it. Its blocks are tested in
// order; each step acts in one frame and then waits its time:
//   block 1, the final conversation (stage 2 -> 3);
//   block 2, a repeat visit (stage 1, nobody talking, the character free);
//   block 3, the first meeting (stage 0 -> 1): the first save point, then the bag and the map.
// Partner camera talkCams[0], player camera talkCams[1].
#include "characters/talk.h"
#include "shared/att.h"
#include "shared/save_points.h"
#include "shared/townsfolk.h"
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

// clang-format off
engine::Sequence player::talk_Lbig() {
    if (!_att || !_lbig) co_return;  // nobody to talk to
    constexpr size_t partner = TalkCam::kLbig, me = TalkCam::kLbigPlayer;

    // Block 1, the final conversation. It neither claims nowTalking nor saves.
    if (_lbig->talk == 2) {
        dontMove = true; camOn(me); _att->startTalk(); _lbig->face = 2; play(auT, 57); _lbig->talk = 3;  co_await wait(10.7);
        camOff(me); camOn(partner); trigger(_lbig->Anim, "talk"); play(auLb, 0);                         co_await wait(6.1);
        camOff(me); camOff(partner); trigger(_lbig->Anim, "idle"); _lbig->face = 1; _att->StopTalk(); dontMove = false;
    }

    // Block 2, a repeat visit.
    if (_lbig->talk == 1 && !nowTalking && !dontMove) {
        nowTalking = true; dontMove = true; camOn(me); _att->startTalk(); _lbig->face = 2; play(auT, 2);  co_await wait(3.5);
        camOff(me); camOn(partner); trigger(_lbig->Anim, "talk"); play(auLb, 3);                          co_await wait(5.3);
        camOff(me); camOff(partner); trigger(_lbig->Anim, "idle"); _lbig->face = 1; _att->StopTalk(); dontMove = false; nowTalking = false;
    }

    // Block 3, the first meeting. The save point comes with lbig's last line, at stage 1. The
    // block leaves dontMove true: the bag it opens holds the character until it is closed.
    if (_lbig->talk == 0 && !nowTalking) {
        nowTalking = true; dontMove = true; _lbig->talk = 1; camOn(me); _att->startTalk(); _lbig->face = 2; play(auT, 2); trigger(Anim, "talk");  co_await wait(3.5);
        camOff(me); camOn(partner); trigger(_lbig->Anim, "talk"); play(auLb, 1);                                                                  co_await wait(4.8);
        camOn(me); camOff(partner); play(auT, 3);                                                                                                 co_await wait(21.3);
        camOff(me); camOn(partner); play(auLb, 2); if (_dave) _dave->daveG();                                                                     co_await wait(23.5);
        camOff(me); camOff(partner); trigger(_lbig->Anim, "idle"); trigger(Anim, "idle"); _lbig->face = 1; _att->StopTalk(); Btn_BagOpen(); Btn_MapOpen(); setActive(mapInfoPoints, true); nowTalking = false; setActive(objs, Prop::kUntilFirstMeeting, false);
    }
}
// clang-format on

}  // namespace game
