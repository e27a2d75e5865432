#include "app/run_setup.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "engine/build_info.h"
#include "engine/internal/error.h"
#include "engine/internal/navigation/mesh_cache.h"
#include "engine/internal/stores.h"
#include "engine/replay/replay.h"
#include "flow/game.h"

namespace app {

std::string findSceneDir(const Options& options) {
    if (!options.sceneDir.empty()) return options.sceneDir;
#ifdef __EMSCRIPTEN__
    // Under Node.js the executable is node itself: the build's command-line game reads the
    // source tree's scenes.
    return SP_SCENE_DIR;
#else
    // bin/seven-pieces and share/seven-pieces/ in an installed game; app/seven-pieces and
    // share/seven-pieces/ (links to the source tree's folders) in a build tree.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "share/seven-pieces/scenes";
    return (exe.parent_path().parent_path() / "share" / "seven-pieces" / "scenes").string();
#endif
}

engine::EngineConfig engineConfig(const Options& options) {
    engine::EngineConfig config;
    config.sceneDir = findSceneDir(options);
    config.seed = options.seed;
    config.physics = engine::makeBulletPhysics();
    config.navigation = engine::makeRecastNavigation(engine::MeshCache::defaultFolder());
#ifdef __EMSCRIPTEN__
    config.video = engine::makeManifestVideoCodec(SP_CLIP_MANIFEST);
#else
    config.video = engine::makeFfmpegVideoCodec();  // headless too: a clip's length decides when it ends
#endif
    return config;
}

RunFolder::RunFolder(const Options& options, bool scratch) {
    if (!options.dataDir.empty()) {
        path_ = options.dataDir;
    } else if (scratch) {
        // Scenario, replay and headless runs are tests, not play: they keep their saves in a
        // fresh folder, so that they never read or overwrite the player's saved story.
        temp_.emplace();
        path_ = temp_->path();
        if (path_.empty())
            std::fprintf(stderr,
                         "seven-pieces: no temporary folder can be made for this run's saves; "
                         "name one with --data-dir DIR\n");
    } else {
        path_ = engine::defaultDataDir();
    }
}

bool RunRecorder::begin(engine::Engine& eng) {
    std::string error;
    if (options_.replayed && !engine::restoreStore(eng, *options_.replayed, error)) {
        std::fprintf(stderr, "seven-pieces: %s: %s\n", options_.replayFile.c_str(), error.c_str());
        return false;
    }
    if (!options_.recordFile.empty())
        engine::startRecording(eng, recording_, std::string(engine::buildVersion()), options_.seed);
    return true;
}

int RunRecorder::end(engine::Engine& eng, int code) {
    if (options_.recordFile.empty()) return code;
    engine::finishRecording(eng, recording_);
    std::string error;
    if (!engine::saveRecording(recording_, options_.recordFile, error)) {
        std::fprintf(stderr, "seven-pieces: %s\n", error.c_str());
        return code == 0 ? 2 : code;
    }
    return code;
}

int runHeadlessEngine(const Options& run, engine::Backend& backend,
                      const std::function<int(engine::Engine&, const std::string& dataDir)>& play) {
    RunFolder folder(run, true);
    if (!folder.ready()) return 2;
    engine::ScriptTypes types;
    game::registerScripts(types);
    engine::Engine eng(backend, types, engineConfig(run));
    eng.setStore(engine::openStore(folder.path(), eng.log(), folder.durability()));
    RunRecorder recorder(run);
    if (!recorder.begin(eng)) return 2;
    try {
        eng.validateScenes(game::kSceneCount);
        eng.loadSceneNow(0);
        return recorder.end(eng, play(eng, folder.path()));
    } catch (const engine::SceneError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

}  // namespace app
