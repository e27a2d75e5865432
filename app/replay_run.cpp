// --replay, headless: the recorded run again, frame for frame, on the recorded store, to the
// frame and state hash it ended on.
#include <iostream>

#include "app/modes.h"
#include "app/run_setup.h"
#include "engine/headless/headless_backend.h"
#include "engine/internal/engine.h"
#include "engine/replay/replay.h"
#include "flow/game.h"

namespace app {

int runReplay(const Options& run) {
    engine::HeadlessBackend backend(1280, 720, run.fps);
    return runHeadlessEngine(run, backend, [&run](engine::Engine& eng, const std::string&) {
        return engine::replay(eng, game::scenarioHooks(), *run.replayed, run.replayFile, std::cout,
                              std::cerr);
    });
}

}  // namespace app
