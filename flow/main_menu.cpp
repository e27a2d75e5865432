/*
 * Runs the game scene's main menu: button handlers look in the store, switch the panels in objM
 * and start timed sequences that hand over to play. Continue and a new story both raise the
 * transition panel and stop the menu music, then after their waits start the world music, clear
 * the player's dontMove and hide the menu. They share leaving_, set before either sequence starts.
 * Steps that need the player are skipped when pl is null.
 */
#include "flow/main_menu.h"

#include <iterator>

#include "engine/components.h"
#include "engine/store.h"
#include "shared/dave.h"
#include "shared/player_settings.h"
#include "shared/scenes.h"
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

namespace {

using P = MenuPanel;

/// A saved story exists when the store holds lbig's milestone key, whatever its value.
constexpr const char* kSavedStoryKey = "dv_lbig";

/// The caption size button's words by the setting's value (0 small, 1 medium, 2 large).
constexpr const char* kCaptionSizeWords[] = {"Captions: small", "Captions: medium", "Captions: large"};
constexpr int kCaptionSizes = int(std::size(kCaptionSizeWords));
constexpr int kDefaultCaptionSize = 1;

// The words are indexed by the setting's value, so a highest value of 2 needs three entries; a
// size added on one side only stops the build here.
static_assert(kCaptionSizes == playerSettings::kCaptionSize.most + 1);
static_assert(kDefaultCaptionSize == playerSettings::kCaptionSize.fallback);

/// The caption size kept in the store; absent or out of range, the default.
int captionSize(const engine::Store& s) {
    return playerSettings::read(s, playerSettings::kCaptionSize);
}

}  // namespace

void main::describe(engine::Registrar<main>& r) {
    r.field("objM", &main::objM, {.minLength = MenuPanel::kCount});
    r.field("pl", &main::pl);
    r.field("_dave", &main::_dave);
    r.field("captionSizeTexts", &main::captionSizeTexts);
    r.operation("BTNcaptionSize", &main::BTNcaptionSize);
    r.operation("GoToSCENE1", &main::GoToSCENE1);
    r.operation("BTNbackToMain", &main::BTNbackToMain);
    r.operation("BTNcontinueGame", &main::BTNcontinueGame);
    r.operation("BTNallarmNewGame", &main::BTNallarmNewGame);
    r.operation("BTNstartNewGame", &main::BTNstartNewGame);
    r.operation("BTNcanselNewGame", &main::BTNcanselNewGame);
    r.operation("BtnSkipstv", &main::BtnSkipstv);
    r.sequence("TocontinueGame", &main::TocontinueGame);
    r.sequence("SayGotoNewG", &main::SayGotoNewG);
    r.sequence("TostartNewGame", &main::TostartNewGame);
    r.sequence("storyDialog", &main::storyDialog);
    describePanels(r);
}

void main::started() {
    for (auto* words : captionSizeTexts)
        if (words) words->text = kCaptionSizeWords[captionSize(store())];
}

void main::BTNcaptionSize() {
    // The remainder wraps large back to small: (2 + 1) % 3 = 0.
    int next = (captionSize(store()) + 1) % kCaptionSizes;
    playerSettings::write(store(), playerSettings::kCaptionSize, next);
    for (auto* words : captionSizeTexts)
        if (words) words->text = kCaptionSizeWords[next];
}

void main::GoToSCENE1() {
    loadScene(kGameScene);
}

void main::BTNbackToMain() {
    loadScene(kGameScene);
}

void main::BTNcontinueGame() {
    if (leaving_) return;
    if (!store().has(kSavedStoryKey)) {
        start(SayGotoNewG());
        return;
    }
    // Set only past the saved-story check: after the notice that there is none, New game must
    // still answer.
    leaving_ = true;
    if (_dave) _dave->roadG();
    setActive(objM, P::kTransition, true);
    if (pl) stopSound(pl->ef, Sfx::kMenuMusic);
    start(TocontinueGame());
}

engine::Sequence main::TocontinueGame() {
    co_await wait(6.0);
    setActive(objM, P::kTransition, false);
    if (pl) play(pl->ef, Sfx::kWorldMusic);
    if (pl) pl->dontMove = false;
    setActive(objM, P::kMenuElement, false);
    setActive(objM, P::kMainMenu, false);
}

engine::Sequence main::SayGotoNewG() {
    setActive(objM, P::kNoSavedStory, true);
    co_await wait(1.5);
    setActive(objM, P::kNoSavedStory, false);
}

void main::BTNallarmNewGame() {
    if (leaving_) return;
    if (store().has(kSavedStoryKey)) {
        // leaving_ stays false while the question is open, so cancelling leaves both Continue and
        // New game working.
        setActive(objM, P::kConfirmNewGame, true);
        return;
    }
    BTNstartNewGame();
}

void main::BTNstartNewGame() {
    // Checked again because the confirmation can call this directly, without passing through
    // BTNallarmNewGame.
    if (leaving_) return;
    leaving_ = true;
    // Everything but the player's own settings (caption size, voices, the fast-forward key).
    if (store().has(kSavedStoryKey)) playerSettings::clearAllButSettings(store());
    setActive(objM, P::kConfirmNewGame, false);
    setActive(objM, P::kTransition, true);
    if (pl) stopSound(pl->ef, Sfx::kMenuMusic);
    start("storyDialog");
}

void main::BTNcanselNewGame() {
    setActive(objM, P::kConfirmNewGame, false);
}

engine::Sequence main::storyDialog() {
    if (pl) play(pl->ef, Sfx::kNarration);
    setActive(objM, P::kOpeningStory, true);
    // Unskipped, play begins 56.1 s after the narration starts: 50.1 s here and 6 s in
    // TostartNewGame. The transition panel stays up throughout.
    co_await wait(50.1);
    stop("storyDialog");  // this very routine: it ends at its next wait, after this step
    start(TostartNewGame());
}

void main::BtnSkipstv() {
    if (pl) stopSound(pl->ef, Sfx::kNarration);
    // The narration has to be stopped before its successor starts; left running, it would reach
    // its own start of TostartNewGame and the world music and story sound would be started a
    // second time.
    stop("storyDialog");
    start(TostartNewGame());
}

engine::Sequence main::TostartNewGame() {
    setActive(objM, P::kOpeningStory, false);
    co_await wait(6.0);
    setActive(objM, P::kTransition, false);
    if (pl) play(pl->ef, Sfx::kWorldMusic);
    if (pl) play(pl->ef, Sfx::kStory);
    if (pl) setActive(pl->objs, Prop::kUntilFirstMeeting, true);  // stays until the first meeting with lbig
    if (pl) pl->dontMove = false;
    setActive(objM, P::kMenuElement, false);
    if (pl) setCamera(at(pl->cameras, WorldCam::kStart), true);  // no other camera is switched here
    setActive(objM, P::kMainMenu, false);
}

}  // namespace game
