// The menu controller of the game scene: the panel table, New game, Continue, and the loads of
// the game scene that return to the main menu.
#pragma once

#include <vector>

#include "engine/registry.h"
#include "engine/script.h"

namespace game {

class player;
class dave;

class main : public engine::Script {
public:
    static constexpr const char* kClassName = "main";
    static void describe(engine::Registrar<main>& r);

    std::vector<engine::GameObject*> objM;  ///< the menu's panels by fixed index (19 or more)
    player* pl = nullptr;
    dave* _dave = nullptr;

    /// Reloads the game scene.
    void GoToSCENE1();
    /// The pause menu's way back to the main menu: a fresh load of the game scene.
    void BTNbackToMain();

    /// Continue: rebuild the saved story and play it after the 6 s transition; without a saved
    /// story, only the notice that there is none.
    void BTNcontinueGame();
    /// New game: asks first when a saved story would be lost.
    void BTNallarmNewGame();
    /// Confirms a new story: clears the whole store, then the opening narration.
    void BTNstartNewGame();
    /// Cancels the new story: the confirmation closes, nothing else changes.
    void BTNcanselNewGame();
    /// Skips the opening narration: the new-story transition starts at once.
    void BtnSkipstv();

    /// The video panels: each shows its own video player with its controls. The tutorial also
    /// silences the menu music while it is open.
    void BTNopenVidmake();
    void BTNcloseVidmake();
    void BTNopenVidTriler();
    void BTNcloseVidTriler();
    void BTNopenVidLearn();
    void BTNcloseVidLearn();

    engine::Sequence TocontinueGame();
    engine::Sequence SayGotoNewG();
    engine::Sequence TostartNewGame();
    /// The opening narration, started by name so that its skip button can stop it.
    engine::Sequence storyDialog();

private:
    /// Continue or a new story has been taken: the menu has done its work for this load of the
    /// scene, and its buttons do nothing more (Continue twice would count the pieces twice).
    bool leaving_ = false;
};

}  // namespace game
