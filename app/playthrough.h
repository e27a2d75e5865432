// --playthrough: the built-in walkthrough (the whole story, from the logo to the credits and back
// to the main menu) played headless, with a line for every piece found and every milestone of the
// story as the game's own state shows it, and a summary at the end.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/headless/relay_backend.h"

namespace engine {
class Engine;
}  // namespace engine

namespace app {

/// The headless backend with a call after every fixed step: how the playthrough watches the
/// story while the scenario runner drives the frames.
class WatchedBackend final : public engine::RelayBackend {
public:
    using RelayBackend::RelayBackend;
    void frameDone() override {
        RelayBackend::frameDone();
        if (onFrame) onFrame();
    }

    std::function<void()> onFrame;  ///< empty: nothing watches
};

/// The walkthrough's text, read from tests/scenarios/walkthrough.scn when the game was built.
extern const std::string_view kWalkthroughText;

/// Plays the walkthrough on `engine` (the logo scene loaded, nothing run yet), which runs on
/// `backend`; the scenario file is written into `workDir`. Exits 0 when the story reached the credits and
/// then the main menu with no saved story, 1 with the line where it stopped otherwise, 2 when the walkthrough
/// cannot run.
int playWalkthrough(engine::Engine& engine, WatchedBackend& backend, const std::string& workDir,
                    std::ostream& out, std::ostream& err);

}  // namespace app
