// The menu controller of the game scene: the panel table, New game, Continue, and the loads of
// the game scene that return to the main menu.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "engine/script.h"
#include "flow/menu_indices.h"

namespace game {

class player;
class dave;

class main : public engine::Script {
public:
    static constexpr const char* kClassName = "main";
    main();
    static void describe(engine::Registrar<main>& r);

    std::vector<engine::GameObject*> objM;  ///< the menu's panels, by MenuPanel (flow/menu_indices.h)
    player* pl = nullptr;
    dave* _dave = nullptr;
    /// The caption size buttons' words: the main menu's, the pause menu's.
    std::vector<engine::TextLabel*> captionSizeTexts;

    /// Shows the caption size kept in the store on its buttons.
    void started() override;
    /// Steps the captions through small, medium and large. The choice is kept in the store under
    /// the player's caption size setting (playerSettings::kCaptionSize), apart from the story's keys, and a
    /// new game keeps it.
    void BTNcaptionSize();

    /// Reloads the game scene.
    void GoToSCENE1();
    /// The pause menu's way back to the main menu: a fresh load of the game scene.
    void BTNbackToMain();

    /// Continue: rebuild the saved story and play it after the 6 s transition; without a saved
    /// story, only the notice that there is none.
    void BTNcontinueGame();
    /// New game: asks first when a saved story would be lost.
    void BTNallarmNewGame();
    /// Confirms a new story: clears the store (all but the player's own settings), then the
    /// opening narration.
    void BTNstartNewGame();
    /// Cancels the new story: the confirmation closes, nothing else changes.
    void BTNcanselNewGame();
    /// Skips the opening narration: the new-story transition starts at once.
    void BtnSkipstv();

    engine::Sequence TocontinueGame();
    engine::Sequence SayGotoNewG();
    engine::Sequence TostartNewGame();
    /// The opening narration, started by name so that its skip button can stop it.
    engine::Sequence storyDialog();

    // ---- The menu's other panels and links (flow/menu_panels.cpp) ----------------------------
    /// Registers the handlers of the panels, the links, the pause menu and the music slider.
    static void describePanels(engine::Registrar<main>& r);
    /// About panel: shown with the menu music stopped; hidden with it playing again.
    void BTNopenAbout();
    void BTNcloseAbout();
    /// The three links, opened through the platform (addresses: shared/settings.h).
    void BTNsite();
    void BTNother();
    void BTNpartnerSite();
    /// Quits the application.
    void BTNExitApp();
    /// The video panels: each only shows or hides its panel. The panel's own video player
    /// plays from the start whenever the panel is shown and stops when it is hidden; its
    /// controls (flow/vid_panel.h) pause it and play it again. The tutorial alone stops the
    /// menu music while it is open.
    void BTNopenVidmake();
    void BTNcloseVidmake();
    void BTNopenVidTriler();
    void BTNcloseVidTriler();
    void BTNopenVidLearn();
    void BTNcloseVidLearn();
    /// Pause menu: holds the character where it stands. Closing leaves it held (the close
    /// button also releases it, through BtnReleaseCharacter).
    void BTNopenPauseMenu();
    void BTNclosePauseMenu();
    /// Walkthrough: holds the character, shows the panel and its text; the close button hides
    /// the panel so that it opens again (objM[MenuPanel::kWalkthroughClose] is wired to the panel itself).
    void BTNopenHlpwlk();
    void BTNocloseHlpwlk();
    /// The pause menu's and the walkthrough's close buttons: the character walks again half a
    /// second later (the player's Btn_UnMoveTuch), unless something else already held it when
    /// the panel opened (a conversation, a view or a cutscene begun before the status tick hid
    /// the panel's button), which lets it go itself at its end.
    void BtnReleaseCharacter();
    /// Slider: the volume of the world music, 0..1 (the menu music keeps its own).
    void sliderMusic(float val);
    /// The same, as the slider passes it: the value as text.
    void sliderMusic(const std::string& val);

    /// The addresses the links open; the settings' values unless a test sets others.
    struct Links {
        std::string site, otherGames, partnerSite;
    };
    Links links;

private:
    /// Opens a link through the platform; anything but an http or https address is refused
    /// with one log line naming the button, and nothing is opened.
    void openLink(const std::string& address, const char* button);
    /// Sets `dontMove` and stops a walk where the character stands; notes whether something
    /// else held the character already.
    void holdCharacter();
    /// The character was held by something other than the panel when the pause menu or the
    /// walkthrough opened.
    bool heldBeforePanel_ = false;

    /// Continue or a new story has been taken: the menu has done its work for this load of the
    /// scene, and its buttons do nothing more (Continue twice would count the pieces twice).
    bool leaving_ = false;
};

}  // namespace game
