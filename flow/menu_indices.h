// The menu's panel table (`main.objM`) by index: every entry the scene wires and the code
// names, here once. The scene generator's rows (tools/make_scenes.py, tools/scene_menu.py) make
// the same entries; main::describe gives the table's least length.
#pragma once

#include <cstddef>

namespace game {

/// `objM` of the menu controller `main`.
struct MenuPanel {
    enum : size_t {
        kMainMenu = 0,        ///< shown at scene start, hidden when play begins
        kTransition = 1,      ///< full-screen cover over the menu during either transition
        kMenuElement = 2,     ///< the game's name over the menu; hidden when play begins
        kConfirmNewGame = 3,  ///< asks before a saved story is erased
        // 4 to 7: no role in the menu; the scene leaves them empty.
        kAbout = 8,             ///< the about panel
        kWalkthroughClose = 9,  ///< what the walkthrough's close button hides: the scene wires the
                                ///< walkthrough panel itself here, so that Help opens it again
        kPauseMenu = 10,        ///< the pause menu
        kMakingOfVideo = 11,    ///< the making-of video panel
        kTrailerVideo = 12,     ///< the trailer video panel
        kOpeningStory = 13,     ///< the opening narration's panel, with its skip button
        // 14: no role in the menu; the scene leaves it empty.
        kWalkthroughText = 15,  ///< the walkthrough's steps, inside its panel
        kWalkthrough = 16,      ///< the walkthrough panel
        kTutorialVideo = 17,    ///< the how-to-play video panel
        kNoSavedStory = 18,     ///< Continue without a saved story: a notice for 1.5 s
        kCount = 19,            ///< entries the table holds at least
    };
};

}  // namespace game
