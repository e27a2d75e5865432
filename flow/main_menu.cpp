#include "flow/main_menu.h"

#include "save/dave.h"
#include "world/player.h"

namespace game {

void main::describe(engine::Registrar<main>& r) {
    r.field("objM", &main::objM, {.minLength = 19});
    r.field("pl", &main::pl);
    r.field("_dave", &main::_dave);
    r.operation("GoToSCENE1", &main::GoToSCENE1);
    r.operation("BTNbackToMain", &main::BTNbackToMain);
}

void main::GoToSCENE1() { loadScene(1); }

void main::BTNbackToMain() { loadScene(1); }

}  // namespace game
