// seven-pieces: the game's executable. Opens the logo scene and plays; with --scenario it runs
// a scenario file instead and reports whether every line held.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "engine/engine.h"
#include "engine/error.h"
#include "engine/headless/headless_backend.h"
#include "engine/scenario/scenario.h"
#include "flow/game.h"

namespace {

constexpr const char* kVersion = "0.1.0";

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

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Seven Pieces: a small town, seven pieces to find."};
    app.set_version_flag("--version", std::string("seven-pieces ") + kVersion);
    bool headless = false;
    std::string scenario, dataDir, sceneDir;
    uint64_t seed = 1;
    int fps = 60;
    double seconds = 12;
    app.add_flag("--headless", headless, "Run without a window (fixed steps, as fast as the CPU allows)");
    app.add_option("--scenario", scenario, "Run a scenario file and report whether every line held")
        ->check(CLI::ExistingFile);
    app.add_option("--seed", seed, "Seed of the game's random draws");
    app.add_option("--data-dir", dataDir, "Folder of the saved story (default: $XDG_DATA_HOME/seven-pieces)");
    app.add_option("--scene-dir", sceneDir, "Folder of the scene files")->check(CLI::ExistingDirectory);
    app.add_option("--fps", fps, "Simulation steps per second")->check(CLI::Range(10, 1000));
    app.add_option("--seconds", seconds, "Headless play without a scenario: game seconds to run")
        ->check(CLI::PositiveNumber);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }

    if (!headless) {
        std::fprintf(stderr,
                     "seven-pieces: the window is not built yet; running headless "
                     "(seven-pieces --headless [--scenario FILE])\n");
    }

    engine::ScriptTypes types;
    game::registerScripts(types);
    engine::HeadlessBackend backend(1280, 720, fps);
    engine::EngineConfig config;
    config.sceneDir = sceneDir.empty() ? findSceneDir() : sceneDir;
    config.seed = seed;
    config.physics = engine::makeBulletPhysics();
    config.navigation = engine::makeRecastNavigation();
    engine::Engine eng(backend, types, std::move(config));
    eng.setStore(engine::openStore(dataDir.empty() ? engine::defaultDataDir() : dataDir, eng.log()));

    try {
        eng.validateScenes(game::kSceneCount);
        eng.loadSceneNow(0);
        if (!scenario.empty()) {
            auto outcome = engine::runScenario(eng, game::scenarioHooks(), scenario, std::cout, std::cerr);
            return outcome.exitCode;
        }
        // Without a window, play the logo and the main menu for a while, then say where we are.
        while (eng.clock().time() < seconds && !eng.platform().quitRequested()) eng.runFrame();
        std::printf("seven-pieces: ran %.1f s of game time headless; scene %d is on\n", eng.clock().time(),
                    eng.scene() ? eng.scene()->index() : -1);
        return 0;
    } catch (const engine::SceneError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
