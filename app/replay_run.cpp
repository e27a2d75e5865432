// --replay, headless: the recorded run again, frame for frame, on the recorded store, to the
// frame and state hash it ended on.
#include <cstdio>
#include <iostream>

#include "app/modes.h"
#include "app/run_setup.h"
#include "engine/headless/headless_backend.h"
#include "engine/internal/engine.h"
#include "engine/internal/error.h"
#include "engine/internal/stores.h"
#include "engine/replay/replay.h"
#include "flow/game.h"

namespace app {

int runReplay(const Options& run) {
    RunFolder folder(run, true);
    if (!folder.ready()) return 2;
    engine::ScriptTypes types;
    game::registerScripts(types);
    engine::HeadlessBackend backend(1280, 720, run.fps);
    engine::Engine eng(backend, types, engineConfig(run));
    eng.setStore(engine::openStore(folder.path(), eng.log()));
    RunRecorder recorder(run);  // a replay may be recorded again
    if (!recorder.begin(eng)) return 2;
    try {
        eng.validateScenes(game::kSceneCount);
        eng.loadSceneNow(0);
        return recorder.end(eng, engine::replay(eng, game::scenarioHooks(), *run.replayed, run.replayFile,
                                                std::cout, std::cerr));
    } catch (const engine::SceneError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

}  // namespace app
