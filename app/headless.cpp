// Headless without a replay or the playthrough: a scenario file, or the logo and the main menu
// played for --seconds of game time.
#include <cstdio>
#include <iostream>

#include "app/modes.h"
#include "app/run_setup.h"
#include "engine/headless/headless_backend.h"
#include "engine/internal/engine.h"
#include "engine/scenario/scenario.h"
#include "flow/game.h"

namespace app {

int runHeadless(const Options& run) {
    engine::HeadlessBackend backend(1280, 720, run.fps);
    return runHeadlessEngine(run, backend, [&run](engine::Engine& eng, const std::string&) {
        if (!run.scenario.empty())
            return engine::runScenario(eng, game::scenarioHooks(), run.scenario, std::cout, std::cerr)
                .exitCode;
        while (eng.clock().time() < run.seconds && !eng.platform().quitRequested()) eng.runFrame();
        std::printf("seven-pieces: ran %.1f s of game time headless; scene %d is on\n", eng.clock().time(),
                    eng.scene() ? eng.scene()->index() : -1);
        return 0;
    });
}

}  // namespace app
