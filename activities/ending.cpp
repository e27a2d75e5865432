// The ending: door 1 after the final conversation plays the closing narration over the closing
// panel; its button leads on to the credits, which erase the saved story and bring back a fresh
// main menu.
#include <cstddef>

#include "shared/save_points.h"
#include "shared/scenes.h"
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

namespace {

// Entries of the player's arrays that the ending switches.
constexpr size_t kClosingPanel = 27;      ///< objs: the closing panel, with the button to the credits
constexpr size_t kCredits = 28;           ///< objs: the credits
constexpr size_t kClosingNarration = 50;  ///< ef: the closing narration

}  // namespace

void player::describeEnding(engine::Registrar<player>& r) {
    r.operation("BtnSkipEndDialog", &player::BtnSkipEndDialog);
    r.sequence("endStoryDialog", &player::endStoryDialog);
    r.sequence("ToEndTirajGame", &player::ToEndTirajGame);
}

engine::Sequence player::endStoryDialog() {
    stopSound(ef, Sfx::kWorldMusic);
    play(ef, kClosingNarration);
    setActive(objs, kClosingPanel, true);
    co_await wait(1.0);
    dontMove = true;
    co_await wait(105.0);
    // Nothing follows by itself: the closing panel stays up until its button is pressed.
}

void player::BtnSkipEndDialog() {
    stopSound(ef, kClosingNarration);
    stop("endStoryDialog");
    start("ToEndTirajGame");
}

engine::Sequence player::ToEndTirajGame() {
    dontMove = true;
    setActive(objs, kClosingPanel, false);
    setActive(objs, kCredits, true);
    co_await wait(214.0);
    if (_dave) _dave->DelStoryRoad();
    loadScene(kGameScene);  // the main menu again, with nothing of this run kept
}

}  // namespace game
