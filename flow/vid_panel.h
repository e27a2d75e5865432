// The controls of a video panel of the menu: the panel's screen plays its clip when the panel
// opens (and stops when it closes); these buttons pause it, play it on, or play it from the start.
#pragma once

#include <vector>

#include "engine/registry.h"
#include "engine/script.h"

namespace game {

/// One per video panel, on the panel itself ("vid": video, as the menu's handlers name them).
class vidPanel : public engine::Script {
public:
    static constexpr const char* kClassName = "vidPanel";
    static void describe(engine::Registrar<vidPanel>& r);

    engine::VideoPlayer* video = nullptr;    ///< the panel's screen
    engine::TextLabel* playLabel = nullptr;  ///< the play button's words: "Pause" while it plays
    /// The play and from-the-start buttons, hidden when the clip cannot be played.
    std::vector<engine::GameObject*> controls;

    /// Pauses a playing clip; plays a paused, ended or stopped one.
    void BTNplayPause();
    /// Plays the clip again from its first picture.
    void BTNfromStart();

    void started() override;
    void lateUpdate() override;
};

}  // namespace game
