// seven-pieces: the game's executable. Opens the logo scene and plays in a window; with
// --headless it runs without one; with --scenario it runs a scenario file instead and reports
// whether every line held; --record writes every input of the run to a file, --replay plays
// such a file back; --playthrough plays the built-in walkthrough of the whole story.
#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <thread>

#include "app/monkey.h"
#include "app/playthrough.h"
#include "engine/headless/headless_backend.h"
#include "engine/internal/data_folder.h"
#include "engine/internal/engine.h"
#include "engine/internal/error.h"
#include "engine/internal/registry_dump.h"
#include "engine/internal/stores.h"
#include "engine/replay/replay.h"
#include "engine/scenario/scenario.h"
#include "flow/game.h"
#ifdef SP_HAVE_DESKTOP
#include "engine/desktop/desktop_backend.h"
#endif

namespace {

constexpr const char* kVersion = "0.1.0";
constexpr const char* kRunHeadless = "run headless instead: seven-pieces --headless [--scenario FILE]";

/// Scene files next to the executable win over the ones of the source tree it was built from.
std::string findSceneDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "scenes";
        if (std::filesystem::exists(beside / "scene0.json")) return beside.string();
        auto shared = exe.parent_path().parent_path() / "share" / "seven-pieces" / "scenes";
        if (std::filesystem::exists(shared / "scene0.json")) return shared.string();
    }
    return SP_SCENE_DIR;
}

/// --seed: a whole number 0 to 2^64 - 1 in decimal digits; anything else (empty, a sign,
/// spaces, a number too large to hold) is refused rather than read as something else.
uint64_t parseSeed(const std::string& text) {
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())  // empty text included
        throw CLI::ValidationError("--seed", "expected a whole number from 0 to " +
                                                 std::to_string(std::numeric_limits<uint64_t>::max()) +
                                                 ", found '" + text + "'");
    return v;
}

/// --seconds: a finite number of game seconds above 0 that the clock can hold at `fps`.
double parseSeconds(const std::string& text, int fps) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    double most = engine::Clock::capacitySeconds(fps);
    if (text.empty() || *end || !std::isfinite(v) || !(v > 0) || v > most) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.3g", most);
        throw CLI::ValidationError("--seconds",
                                   std::string("expected a number of seconds above 0 and at most ") + buf +
                                       ", found '" + text + "'");
    }
    return v;
}

/// --record and --replay: what this run writes and what it plays back.
struct RecordReplay {
    std::string recordFile;                     ///< empty: nothing is recorded
    engine::Recording recording;                ///< what is being recorded
    std::string replayFile;                     ///< empty: no replay
    std::optional<engine::Recording> replayed;  ///< the recording read from replayFile
};

/// Before the first scene loads: the replayed run's store is put in place, and recording starts
/// with the store as it is. False (exit 2) when the store cannot be restored.
bool beginRun(engine::Engine& eng, RecordReplay& rr, uint64_t seed) {
    std::string error;
    if (rr.replayed && !engine::restoreStore(eng, *rr.replayed, error)) {
        std::fprintf(stderr, "seven-pieces: %s: %s\n", rr.replayFile.c_str(), error.c_str());
        return false;
    }
    if (!rr.recordFile.empty()) engine::startRecording(eng, rr.recording, kVersion, seed);
    return true;
}

/// After the run, however it ended: the recording is written. Returns the exit code, 2 when the
/// file cannot be written and nothing else went wrong.
int endRun(engine::Engine& eng, RecordReplay& rr, int code) {
    if (rr.recordFile.empty()) return code;
    engine::finishRecording(eng, rr.recording);
    std::string error;
    if (!engine::saveRecording(rr.recording, rr.recordFile, error)) {
        std::fprintf(stderr, "seven-pieces: %s\n", error.c_str());
        return code == 0 ? 2 : code;
    }
    return code;
}

struct WindowRun {
    std::string scenario, screenshot;
    long frames = 0;  ///< 0: until the window is closed or the game quits
    int fps = 60;
    double speed = 1;  ///< a replay's pace: times real time, 0 as fast as it runs
    bool stats = false, vsync = true;
    std::string frameDir;  ///< pictures of the window every frameEvery steps (for making clips)
    int frameEvery = 6;
    bool fastForward = false;  ///< fast-forward held for the whole run
};

#ifdef SP_HAVE_DESKTOP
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

/// Plays (or runs the scenario) in a window. Exit codes as headless, and 3 when no window can
/// be opened.
int runWindow(const WindowRun& run, RecordReplay& rr, const engine::ScriptTypes& types,
              engine::EngineConfig config, const std::string& dataDir,
              std::chrono::steady_clock::time_point started) {
#ifdef SP_HAVE_DESKTOP
    namespace desk = engine::desktop;
    desk::DesktopOptions options;
    options.stepsPerSecond = run.fps;
    options.started = started;
    options.vsync = run.vsync;
    options.game = game::windowHooks();
    options.frameDir = run.frameDir;
    options.frameEvery = run.frameEvery;
    options.fastForward = run.fastForward;
    // Sound files sit in a "sounds" folder beside the scene folder.
    auto scenes = std::filesystem::path(config.sceneDir).lexically_normal();
    if (scenes.filename().empty()) scenes = scenes.parent_path();
    options.soundDir = (scenes.parent_path() / "sounds").string();

    std::string error;
    auto backend = desk::DesktopBackend::make(options);
    const uint64_t seed = config.seed;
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
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    });
    const bool opened = backend->openWindow(error);
    check.join();
    if (!opened) {
        std::fprintf(stderr, "seven-pieces: no display could be opened (%s); %s\n", error.c_str(),
                     kRunHeadless);
        return 3;
    }
    eng.setStore(engine::openStore(dataDir, eng.log()));
    backend->attach(eng);
    if (!beginRun(eng, rr, seed)) return 2;

    int code = 0;
    try {
        if (badScene) std::rethrow_exception(badScene);
        eng.loadSceneNow(0);
        if (rr.replayed) {
            // As a scenario plays in the window, the player's pointer and keys left out (the
            // recording is the only input), at the pace --speed asks for.
            backend->setReplayMode(run.speed);
            code =
                engine::replay(eng, game::scenarioHooks(), *rr.replayed, rr.replayFile, std::cout, std::cerr);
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
                     rr.replayed ? "replay" : "scenario");
        code = 1;
    }
    if (run.stats) printStats(backend->stats(), options.game.playScene, scenesCheckedMs);
    return endRun(eng, rr, code);
#else
    (void)run, (void)rr, (void)types, (void)config, (void)dataDir, (void)started;
    std::fprintf(stderr, "seven-pieces: this build has no window; %s\n", kRunHeadless);
    return 3;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    CLI::App app{"Seven Pieces: a small town, seven pieces to find."};
    app.set_version_flag("--version", std::string("seven-pieces ") + kVersion);
    bool headless = false;
    std::string scenario, dataDir, sceneDir;
    std::string seedText = "1", secondsText = "12";
    int fps = 60;
    WindowRun window;
    auto* headlessFlag =
        app.add_flag("--headless", headless, "Run without a window (fixed steps, as fast as the CPU allows)");
    auto* scenarioOption =
        app.add_option("--scenario", scenario, "Run a scenario file and report whether every line held")
            ->check(CLI::ExistingFile);
    app.add_option("--seed", seedText, "Seed of the game's random draws (0 to 2^64 - 1)")->type_name("N");
    auto* dataDirOption = app.add_option(
        "--data-dir", dataDir,
        "Folder of the saved story (default: $XDG_DATA_HOME/seven-pieces; scenario and headless "
        "runs: a fresh temporary folder)");
    app.add_option("--scene-dir", sceneDir, "Folder of the scene files")->check(CLI::ExistingDirectory);
    app.add_option("--fps", fps, "Simulation steps per second")->check(CLI::Range(10, 1000));
    auto* secondsOption =
        app.add_option("--seconds", secondsText, "Headless play without a scenario: game seconds to run")
            ->type_name("SECONDS");
    app.add_option("--screenshot", window.screenshot,
                   "Window: write a PNG picture of the window, then exit (after --frames steps, or once the "
                   "scenario has finished)")
        ->excludes(headlessFlag);
    auto* framesOption =
        app.add_option("--frames", window.frames, "Window: play this many fixed steps, then exit")
            ->check(CLI::PositiveNumber)
            ->excludes(headlessFlag);
    app.add_flag("--stats", window.stats,
                 "Window: print frame rate, time per frame and start-up times on exit")
        ->excludes(headlessFlag);
    app.add_option("--frames-to", window.frameDir,
                   "Window: write a PNG picture of the window into this folder every --every steps")
        ->check(CLI::ExistingDirectory)
        ->excludes(headlessFlag);
    app.add_option("--every", window.frameEvery,
                   "Window: steps between the pictures of --frames-to (default 6)")
        ->check(CLI::PositiveNumber)
        ->excludes(headlessFlag);
    app.add_flag("--fast-forward", window.fastForward,
                 "Window: hold fast-forward for the whole run (four fixed steps in each step's time; the "
                 "game plays exactly as at normal speed)")
        ->excludes(headlessFlag);
    bool noVsync = false;
    app.add_flag("--no-vsync", noVsync, "Window: draw without waiting for the display's refresh")
        ->excludes(headlessFlag);
    RecordReplay rr;
    app.add_option("--record", rr.recordFile,
                   "Write every input of this run, stamped with its frame, to FILE (a small text file to "
                   "attach to a bug report)")
        ->type_name("FILE");
    auto* replayOption =
        app.add_option(
               "--replay", rr.replayFile,
               "Play back a recording made by --record, frame for frame, then print its frame and state "
               "hash (headless or in the window)")
            ->type_name("FILE");
    app.add_option("--speed", window.speed,
                   "Window: play a replay at this many times real time (0: as fast as the machine runs it)")
        ->check(CLI::NonNegativeNumber)
        ->excludes(headlessFlag);
    bool playthrough = false;
    // The walkthrough plays a new story to its end, which deletes the saved story: it always runs
    // in a fresh folder, never in one that --data-dir names.
    app.add_flag("--playthrough", playthrough,
                 "With --headless: play the built-in walkthrough of the whole story, from the logo to the "
                 "credits, saying each piece and milestone as it comes; exit 0 when it reached the credits "
                 "and the main menu")
        ->needs(headlessFlag)
        ->excludes(scenarioOption, replayOption, dataDirOption, secondsOption);
    bool describe = false;
    app.add_flag("--describe", describe,
                 "Print every script class's fields (name, type, least array length) as JSON, then exit");
    bool monkeyFlag = false;
    double gameHours = 0.1;
    std::string faultName;
    app.add_flag(
        "--monkey", monkeyFlag,
        "Headless: play with seeded random input for --game-hours, checking the game's invariants "
        "every frame; a broken one writes a recording (--record FILE, else monkey-SEED.rec) and exits 1");
    app.add_option("--game-hours", gameHours, "Monkey: game hours to play (default 0.1)")
        ->check(CLI::Range(1e-4, 1000.0));
    app.add_option("--monkey-fault", faultName,
                   "Monkey: plant this fault to show its invariant is caught (" + monkey::faultNames() + ")")
        ->type_name("FAULT");
    monkey::Fault monkeyFault = monkey::Fault::None;
    uint64_t seed = 1;
    double seconds = 12;
    try {
        app.parse(argc, argv);
        seed = parseSeed(seedText);
        seconds = parseSeconds(secondsText, fps);
        if (!scenario.empty() && framesOption->count() > 0)
            throw CLI::ValidationError("--frames", "a scenario decides how long it runs; drop --frames");
        if (!window.screenshot.empty() && scenario.empty() && rr.replayFile.empty() && window.frames == 0)
            throw CLI::ValidationError("--screenshot",
                                       "needs --frames N, --scenario FILE or --replay FILE to say when");
        // A replay runs as it was recorded: its seed, its steps, its store, for as long as it ran.
        if (replayOption->count() > 0)
            for (const char* other : {"--scenario", "--seed", "--fps", "--data-dir", "--seconds", "--frames"})
                if (app.count(other) > 0)
                    throw CLI::ValidationError("--replay",
                                               std::string("a recording says how it runs; drop ") + other);
        if (monkeyFlag) {
            if (!headless) throw CLI::ValidationError("--monkey", "plays headless; add --headless");
            for (const char* other : {"--scenario", "--replay", "--seconds", "--fps"})
                if (app.count(other) > 0)
                    throw CLI::ValidationError("--monkey", std::string("plays by itself; drop ") + other);
        } else {
            for (const char* other : {"--game-hours", "--monkey-fault"})
                if (app.count(other) > 0)
                    throw CLI::ValidationError(other, "is for the monkey soak; it needs --monkey");
        }
        if (!faultName.empty() && !monkey::parseFault(faultName, monkeyFault))
            throw CLI::ValidationError(
                "--monkey-fault", "expected one of " + monkey::faultNames() + ", found '" + faultName + "'");
        if (app.count("--speed") > 0 && replayOption->count() == 0)
            throw CLI::ValidationError("--speed", "paces a replay; it needs --replay FILE");
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }

    // Scenario, replay and headless runs are tests, not play: unless --data-dir names a folder
    // they keep their saves in a fresh temporary one, so that they never read or overwrite the
    // player's saved story. It is declared before the engine, so it goes after the store has closed.
    if (!rr.replayFile.empty()) {
        std::string error;
        rr.replayed = engine::loadRecording(rr.replayFile, kVersion, error);
        if (!rr.replayed) {
            std::fprintf(stderr, "seven-pieces: %s\n", error.c_str());
            return 2;
        }
        seed = rr.replayed->seed;
        fps = rr.replayed->stepsPerSecond;
    }
    // The recording is made at the end of the run; a file that cannot be made stops it first.
    if (!rr.recordFile.empty() && !std::ofstream(rr.recordFile, std::ios::app)) {
        std::fprintf(stderr, "seven-pieces: %s: the recording cannot be written there\n",
                     rr.recordFile.c_str());
        return 2;
    }

    std::optional<engine::TempDataDir> scratch;
    if (dataDir.empty() && (headless || !scenario.empty() || !rr.replayFile.empty())) {
        scratch.emplace();
        if (scratch->path().empty()) {
            std::fprintf(stderr,
                         "seven-pieces: no temporary folder can be made for this run's saves; "
                         "name one with --data-dir DIR\n");
            return 2;
        }
        dataDir = scratch->path();
    }
    if (dataDir.empty()) dataDir = engine::defaultDataDir();

    engine::ScriptTypes types;
    game::registerScripts(types);
    if (describe) {
        // What the scene generator reads (tools/registry.json): nothing else runs.
        std::fputs(engine::describeRegistry(types).c_str(), stdout);
        return 0;
    }
    engine::EngineConfig config;
    config.sceneDir = sceneDir.empty() ? findSceneDir() : sceneDir;
    config.seed = seed;
    config.physics = engine::makeBulletPhysics();
    config.navigation = engine::makeRecastNavigation();
#ifdef __EMSCRIPTEN__
    config.video = engine::makeManifestVideoCodec(SP_CLIP_MANIFEST);
#else
    config.video = engine::makeFfmpegVideoCodec();  // headless too: a clip's length decides when it ends
#endif
    if (!headless) {
        window.scenario = scenario;
        window.vsync = !noVsync;
        window.fps = fps;
        return runWindow(window, rr, types, std::move(config), dataDir, started);
    }

    if (monkeyFlag) {
        monkey::Options m;
        m.seed = seed;
        m.gameHours = gameHours;
        m.recordFile = rr.recordFile;
        m.fault = monkeyFault;
        m.version = kVersion;
        return monkey::run(m, types, std::move(config), dataDir);
    }

    engine::HeadlessBackend backend(1280, 720, fps);
    app::WatchedBackend watched(backend);  // the playthrough looks at the story after every step
    engine::Engine eng(playthrough ? static_cast<engine::Backend&>(watched) : backend, types,
                       std::move(config));
    eng.setStore(engine::openStore(dataDir, eng.log()));
    if (!beginRun(eng, rr, seed)) return 2;

    try {
        eng.validateScenes(game::kSceneCount);
        eng.loadSceneNow(0);
        if (rr.replayed)
            return endRun(eng, rr,
                          engine::replay(eng, game::scenarioHooks(), *rr.replayed, rr.replayFile, std::cout,
                                         std::cerr));
        if (playthrough)
            return endRun(eng, rr, app::runPlaythrough(eng, watched, dataDir, std::cout, std::cerr));
        if (!scenario.empty()) {
            auto outcome = engine::runScenario(eng, game::scenarioHooks(), scenario, std::cout, std::cerr);
            return endRun(eng, rr, outcome.exitCode);
        }
        // Without a window, play the logo and the main menu for a while, then say where we are.
        while (eng.clock().time() < seconds && !eng.platform().quitRequested()) eng.runFrame();
        std::printf("seven-pieces: ran %.1f s of game time headless; scene %d is on\n", eng.clock().time(),
                    eng.scene() ? eng.scene()->index() : -1);
        return endRun(eng, rr, 0);
    } catch (const engine::SceneError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
