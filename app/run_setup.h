// What the ways of running share: the engine's configuration from the options, the folder a
// run keeps its saves in, and the recording a run makes (--record) or restores (--replay).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/internal/data_folder.h"
#include "engine/internal/engine.h"
#include "engine/internal/stores.h"
#include "engine/replay/recording.h"

namespace app {

/// Said where a window cannot be had.
constexpr const char* kRunHeadless = "run headless instead: seven-pieces --headless [--scenario FILE]";

/// Where the scene files are (the game's other folders, videos/ and sounds/, beside it):
/// --scene-dir, else share/seven-pieces/scenes beside the executable's folder, in an installed
/// game (bin/../share) and in a build tree (app/../share) alike.
std::string findSceneDir(const Options& options);

/// The engine's configuration for a run of `options`: its scenes, seed, physics, navigation and
/// clips.
engine::EngineConfig engineConfig(const Options& options);

/// The folder a run keeps its saves in: --data-dir, else for a test run (`scratch`) a fresh
/// temporary folder removed with this object, else the player's own. Declared before the
/// engine, so that it goes after the store has closed.
class RunFolder {
public:
    RunFolder(const Options& options, bool scratch);
    /// False, said on standard error, when no temporary folder could be made.
    bool ready() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    /// Synced for a folder the player named or the player's own; Scratch for a fresh one.
    engine::StoreDurability durability() const {
        return temp_ ? engine::StoreDurability::Scratch : engine::StoreDurability::Synced;
    }

private:
    std::optional<engine::TempDataDir> temp_;
    std::string path_;
};

/// --record and --replay around a run: the replayed run's store put in place and recording
/// started before the first scene loads, the recording written at the end.
class RunRecorder {
public:
    explicit RunRecorder(const Options& options) : options_(options) {}
    /// Before the first scene loads. False (exit 2), said on standard error, when the replayed
    /// store cannot be restored.
    bool begin(engine::Engine& engine);
    /// After the run, however it ended: the recording is written. Returns the exit code, 2 when
    /// the file cannot be written and nothing else went wrong.
    int end(engine::Engine& engine, int code);

private:
    const Options& options_;
    engine::Recording recording_;
};

/// A run on a headless engine over `backend`: its data folder (a fresh one unless --data-dir
/// names one), the game's script classes, the store, --record and --replay around it, every
/// scene file checked and the logo scene loaded; then `play`, given the engine and the data
/// folder, whose result is the exit code. 2 when a scene file is bad.
int runHeadlessEngine(const Options& options, engine::Backend& backend,
                      const std::function<int(engine::Engine&, const std::string& dataDir)>& play);

}  // namespace app
