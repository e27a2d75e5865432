// Headless without a replay or the playthrough: a scenario file, or the logo and the main menu
// played for --seconds of game time.
#include <cstdio>
#include <iostream>

#include "app/modes.h"
#include "app/run_setup.h"
#include "engine/headless/headless_backend.h"
#include "engine/internal/engine.h"
#include "engine/internal/error.h"
#include "engine/internal/stores.h"
#include "engine/scenario/scenario.h"
#include "flow/game.h"

namespace app {

int runHeadless(const Options& run) {
    RunFolder folder(run, true);
    if (!folder.ready()) return 2;
    engine::ScriptTypes types;
    game::registerScripts(types);
    engine::HeadlessBackend backend(1280, 720, run.fps);
    engine::Engine eng(backend, types, engineConfig(run));
    eng.setStore(engine::openStore(folder.path(), eng.log()));
    RunRecorder recorder(run);
    if (!recorder.begin(eng)) return 2;
    try {
        eng.validateScenes(game::kSceneCount);
        eng.loadSceneNow(0);
        if (!run.scenario.empty()) {
            auto outcome =
                engine::runScenario(eng, game::scenarioHooks(), run.scenario, std::cout, std::cerr);
            return recorder.end(eng, outcome.exitCode);
        }
        while (eng.clock().time() < run.seconds && !eng.platform().quitRequested()) eng.runFrame();
        std::printf("seven-pieces: ran %.1f s of game time headless; scene %d is on\n", eng.clock().time(),
                    eng.scene() ? eng.scene()->index() : -1);
        return recorder.end(eng, 0);
    } catch (const engine::SceneError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

}  // namespace app
