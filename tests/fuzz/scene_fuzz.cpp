// Fuzz target: a scene file of arbitrary bytes goes the way every scene file goes at launch:
// read, checked, built (objects, components, every script field wired, physics and navigation
// from its colliders and walkable surfaces) and torn down. A bad file must end in a SceneError
// naming the file; anything else (a crash, a sanitizer report, another exception, a hang or
// running out of memory) is a finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/headless/headless_backend.h"
#include "engine/internal/engine.h"
#include "engine/internal/error.h"
#include "flow/game.h"
#include "tests/fuzz/fuzz_dir.h"

namespace {

/// The game's script classes and an engine over a folder that holds the one scene file.
struct Game {
    Game() : dir("scene") {
        game::registerScripts(types);
        engine::EngineConfig config;
        config.sceneDir = dir.path().string();
        config.physics = engine::makeBulletPhysics();
        config.navigation = engine::makeRecastNavigation();
        eng = std::make_unique<engine::Engine>(backend, types, std::move(config));
        eng->log().quiet = true;
    }
    fuzz::Dir dir;
    engine::ScriptTypes types;
    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Engine> eng;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game g;
    {
        std::ofstream out(g.dir.path() / "scene0.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    try {
        g.eng->validateScenes(1);
    } catch (const engine::SceneError&) {
        // The file is refused, as the game refuses it at launch.
    }
    return 0;
}
