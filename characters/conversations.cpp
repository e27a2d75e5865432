// The conversations of the story: timed sequences of player, one per townsperson.
#include "world/player.h"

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
    r.operation("Btn_BagOpen", &player::Btn_BagOpen);
    r.operation("Btn_BagClose", &player::Btn_BagClose);
    r.operation("Btn_MapOpen", &player::Btn_MapOpen);
    r.operation("Btn_MapClose", &player::Btn_MapClose);
}

engine::Sequence player::talk_Lbig() { co_return; }
engine::Sequence player::talk_Pman() { co_return; }
engine::Sequence player::talk_vadi() { co_return; }
engine::Sequence player::talk_lham() { co_return; }
engine::Sequence player::talk_nazm() { co_return; }
engine::Sequence player::talk_fre() { co_return; }
engine::Sequence player::talk_dudi() { co_return; }
engine::Sequence player::talk_sim() { co_return; }
engine::Sequence player::talk_doc() { co_return; }
engine::Sequence player::talk_naser() { co_return; }
engine::Sequence player::talk_hotel() { co_return; }
engine::Sequence player::logdaveshow() { co_return; }
void player::Btn_BagOpen() {}
void player::Btn_BagClose() {}
void player::Btn_MapOpen() {}
void player::Btn_MapClose() {}

}  // namespace game
