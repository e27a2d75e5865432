// The game in a window: played, or a scenario or a replay run there, drawn as it runs.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "app/modes.h"
#include "app/run_setup.h"
#include "engine/internal/engine.h"
#include "engine/internal/error.h"
#include "engine/internal/stores.h"
#include "engine/replay/replay.h"
#include "engine/scenario/scenario.h"
#include "flow/game.h"
#ifdef SP_HAVE_DESKTOP
#include "engine/desktop/desktop_backend.h"
#endif

namespace app {
namespace {

#ifdef SP_HAVE_DESKTOP
/// --stats: the frame rates and the start-up times, said at the end of the run.
void printStats(const engine::desktop::DesktopStats& s, int playScene, double scenesCheckedMs) {
    auto span = [](const std::string& what, const engine::desktop::DesktopStats::Span& p) {
        if (p.frames == 0 || p.wall <= 0) {
            std::printf("seven-pieces: stats: %s: no frames\n", what.c_str());
            return;
        }
        double n = double(p.frames);
        std::printf(
            "seven-pieces: stats: %s: %ld frames, %.1f fps; per frame %.2f ms wall, %.2f ms CPU "
            "(main thread %.2f ms), %.2f ms drawing and showing\n",
            what.c_str(), p.frames, n / p.wall, 1e3 * p.wall / n, 1e3 * p.cpu / n, 1e3 * p.mainCpu / n,
            1e3 * p.drawWall / n);
    };
    // A moment that never came is said so, not printed as a time.
    auto after = [](double ms) {
        char buf[48];
        if (ms < 0) return std::string("never");
        std::snprintf(buf, sizeof buf, "%.0f ms after start", ms);
        return std::string(buf);
    };
    const std::string scene = "scene " + std::to_string(playScene);
    std::printf("seven-pieces: stats: %ld frames drawn, %ld fixed steps run, OpenGL renderer %s\n",
                s.framesDrawn, s.steps, s.renderer.c_str());
    span("all frames", s.all);
    span("from " + scene + " on", s.fromPlay);
    std::printf("seven-pieces: stats: first frame %s; %s first shown %s\n", after(s.firstFrameMs).c_str(),
                scene.c_str(), after(s.firstPlaySceneMs).c_str());
    // What the first frame waited for, and the sound device it did not wait for.
    std::printf(
        "seven-pieces: stats: start-up: window open %s; scene files checked %s; sound device ready %s\n",
        after(s.windowOpenMs).c_str(), after(scenesCheckedMs).c_str(), after(s.soundSettledMs).c_str());
}
#endif

}  // namespace

int runWindow(const Options& run) {
#ifdef SP_HAVE_DESKTOP
    namespace desk = engine::desktop;
    desk::DesktopOptions options;
    options.stepsPerSecond = run.fps;
    options.started = run.started;
    options.vsync = run.vsync;
    options.game = game::windowHooks();
    options.frameDir = run.frameDir;
    options.frameEvery = run.frameEvery;
    options.fastForward = run.fastForward;
    engine::ScriptTypes types;
    game::registerScripts(types);
    engine::EngineConfig config = engineConfig(run);
    // Scenario and replay runs are tests: a fresh folder. Play keeps the player's saved story.
    RunFolder folder(run, !run.scenario.empty() || run.replayed.has_value());
    if (!folder.ready()) return 2;
    RunRecorder recorder(run);
    // Sound files sit in a "sounds" folder beside the scene folder.
    auto scenes = std::filesystem::path(config.sceneDir).lexically_normal();
    if (scenes.filename().empty()) scenes = scenes.parent_path();
    options.soundDir = (scenes.parent_path() / "sounds").string();

    std::string error;
    auto backend = desk::DesktopBackend::make(options);
    engine::Engine eng(*backend, types, std::move(config));
    // Every scene file is checked on a worker while the window opens: the check uses only the
    // engine (no script is called, nothing is logged), the window only SDL and OpenGL. What the
    // check finds is acted on once both are done, before anything runs, as if in turn.
    std::exception_ptr badScene;
    double scenesCheckedMs = -1;
    std::thread check([&] {
        try {
            eng.validateScenes(game::kSceneCount);
        } catch (...) {
            badScene = std::current_exception();
        }
        scenesCheckedMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - run.started).count();
    });
    const bool opened = backend->openWindow(error);
    check.join();
    if (!opened) {
        std::fprintf(stderr, "seven-pieces: no display could be opened (%s); %s\n", error.c_str(),
                     kRunHeadless);
        return 3;
    }
    eng.setStore(engine::openStore(folder.path(), eng.log(), folder.durability()));
    backend->attach(eng);
    if (!recorder.begin(eng)) return 2;

    int code = 0;
    try {
        if (badScene) std::rethrow_exception(badScene);
        eng.loadSceneNow(0);
        if (run.replayed) {
            // As a scenario plays in the window, the player's pointer and keys left out (the
            // recording is the only input), at the pace --speed asks for.
            backend->setReplayMode(run.speed);
            code = engine::replay(eng, game::scenarioHooks(), *run.replayed, run.replayFile, std::cout,
                                  std::cerr);
            backend->setScenarioMode(false);
        } else if (!run.scenario.empty()) {
            // The same runner as headless; the window draws each step as the scenario makes it.
            backend->setScenarioMode(true);
            auto outcome =
                engine::runScenario(eng, game::scenarioHooks(), run.scenario, std::cout, std::cerr);
            backend->setScenarioMode(false);
            code = outcome.exitCode;
        } else {
            backend->play(run.frames);
        }
        // The picture shows the moment the run ended: after --frames steps, or the scenario's end.
        if (!run.screenshot.empty() && !backend->closed()) {
            if (!backend->present(run.screenshot, error)) {
                std::fprintf(stderr, "seven-pieces: %s\n", error.c_str());
                if (code == 0) code = 1;
            }
        }
    } catch (const engine::SceneError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    } catch (const desk::WindowClosed&) {
        std::fprintf(stderr, "seven-pieces: the window was closed; the %s stopped before its end\n",
                     run.replayed ? "replay" : "scenario");
        code = 1;
    }
    if (run.stats) printStats(backend->stats(), options.game.playScene, scenesCheckedMs);
    return recorder.end(eng, code);
#else
    (void)run;
    std::fprintf(stderr, "seven-pieces: this build has no window; %s\n", kRunHeadless);
    return 3;
#endif
}

}  // namespace app
