// The engine: owns the scene, the clock, the scheduler and every service, and runs frames.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/internal/backend.h"
#include "engine/internal/event_log.h"
#include "engine/internal/mesh_assets.h"
#include "engine/internal/navigation.h"
#include "engine/internal/physics.h"
#include "engine/internal/scene.h"
#include "engine/internal/scheduler.h"
#include "engine/internal/video.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/store.h"
#include "engine/window_hooks.h"

namespace engine {

struct Recording;

/// The largest scene file the game's loader reads; a larger one is refused, naming the file.
constexpr size_t kMaxSceneFileBytes = 8 << 20;

struct EngineConfig {
    std::string sceneDir;  ///< folder of scene0.json, scene1.json, ...
    uint64_t seed = 1;
    std::unique_ptr<Store> store;            ///< null: an in-memory store
    std::unique_ptr<Physics> physics;        ///< null: no physics
    std::unique_ptr<Navigation> navigation;  ///< null: no navigation
    std::unique_ptr<VideoCodec> video;       ///< null: no clip file can be read
    std::string videoDir;    ///< folder of the clip files; empty: "videos" beside the scene folder
    std::string pictureDir;  ///< folder of the controls' pictures; empty: "pictures" beside the scene folder
    /// Folder that the scenes' glTF asset paths are relative to; empty: the folder above the
    /// scene folder (the game's own, where "assets/" sits).
    std::string assetRoot;
    /// The loader refuses a scene file larger than this. The game keeps the default; only a
    /// benchmark that generates a scene of a million objects raises it.
    size_t maxSceneFileBytes = kMaxSceneFileBytes;
};

/// Game time, exact: frame n ends at n * 1e6 / stepsPerSecond microseconds.
struct Clock {
    int64_t frame = 0;
    Ticks now = 0;
    int stepsPerSecond = 60;
    double time() const { return ticksToSeconds(now); }
    double delta() const { return 1.0 / stepsPerSecond; }
    /// The most game time the clock holds at `stepsPerSecond` (frame × 10⁶ must fit in Ticks):
    /// about 1.5e11 s at 60 steps a second. Longer waits and runs are refused, not wrapped.
    static double capacitySeconds(int stepsPerSecond) {
        return double(std::numeric_limits<Ticks>::max() / kTicksPerSecond / stepsPerSecond);
    }
};

class Engine {
public:
    Engine(Backend& backend, const ScriptTypes& types, EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Path of scene `index`'s file.
    std::string sceneFile(int index) const;
    /// Loads every scene file once without running it, so that a bad file stops the program
    /// before anything runs. Throws SceneError.
    void validateScenes(int count);
    /// Replaces the current scene at once (at launch, and between frames). Throws SceneError.
    void loadSceneNow(int index);
    /// Asks for a scene load; it happens once the current frame has finished.
    void requestLoad(int index) { pendingLoad_ = index; }
    /// Runs one fixed step: see docs/architecture.md for the order.
    void runFrame();

    /// Replaces the store (the game opens its file once the engine's log exists).
    void setStore(std::unique_ptr<Store> store);

    Scene* scene() const { return scene_.get(); }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    Random& random() { return random_; }
    Store& store() { return *store_; }
    Log& log() { return log_; }
    Input& input() { return input_; }
    Physics& physics() { return *physics_; }
    Navigation& navigation() { return *navigation_; }
    Backend& backend() { return backend_; }
    Platform& platform() { return backend_.platform(); }
    AudioOut& audio() { return backend_.audio(); }
    VideoLibrary& videos() { return videos_; }
    /// The glTF files the scenes' renderers name, checked as each scene loads.
    MeshAssets& meshAssets() { return meshAssets_; }
    /// Folder of the pictures the scenes' controls show (a control's "image" names a file there).
    const std::string& pictureDir() const { return pictureDir_; }
    /// See EngineConfig::maxSceneFileBytes.
    size_t maxSceneFileBytes() const { return maxSceneFileBytes_; }
    const ScriptTypes& types() const { return types_; }
    /// The backend's event log while it records, else null: what the engine's objects test
    /// before they log a sound, an activation, a trigger or a store write.
    EventLog* events() const { return events_ && events_->recording() ? events_ : nullptr; }

    /// While `recording` is set (null: off), every input the game receives from outside goes
    /// into it: each pointer event as the input step takes it, each control tapped, and (by the
    /// scenario runner) each scenario line that changes the game. It must outlive the run.
    void setRecording(Recording* recording) { recording_ = recording; }
    Recording* recording() const { return recording_; }

    /// What a pointer-down at screen point (x, y) touches: the topmost visible control or cover
    /// drawn there (later objects are drawn over earlier ones), else the world. The one hit test
    /// of the game: the input step, a key that stands for a button and the scenario runner all
    /// land their touches through it.
    Touch touchAt(float x, float y) const;
    /// Taps `control` as a finger would: the touch lands on the control's centre (a slider's: at
    /// `value` along it, and the slider moves to exactly `value`, clamped). Only when it lands on
    /// the control itself is the control pressed (a hold button is let go at once); a cover or
    /// another control drawn over it, or the world where a hidden control would be, gets nothing.
    /// Returns what the touch landed on.
    Touch tapControl(GameObject& control, std::optional<float> value = std::nullopt);
    /// The game's keys (see engine/window_hooks.h): the backend queues key events in the input,
    /// and each bound key holds its button from the next frame's input step on.
    void setKeyBindings(KeyBindings keys) { keys_ = std::move(keys); }

    /// A copy of a template of the running scene, at the top level, at `position` turned by
    /// `rotation`. Its scripts are created, and those active in the scene started, before this
    /// returns; its colliders and bodies take part from the next physics step on.
    GameObject& instantiate(const ObjectTemplate& t, Vec3 position, Quat rotation = {});
    /// Destroys an object and everything below it. Their timed sequences stop now and from now
    /// on they count as inactive (no frame calls, no trigger calls, not found by name); they
    /// go at the end of the frame (see runFrame). Twice is once.
    void destroy(GameObject& o);

private:
    void dispatchTriggers();
    void handlePointer();
    /// A touch has landed on `control`: a slider moves to `sliderValue`; a button is pressed.
    /// A hold or repeating button pressed with `hold` stays held, and true says so: the caller
    /// keeps it and lets it go when the finger or the key does; without `hold` it is let go at once.
    bool operate(GameObject& control, float sliderValue, bool hold);
    void handleKeys();
    void repeatHeld();
    void destroyPending();
    void unload();
    /// Puts every map pin's control where the object it follows stands.
    void placePins();

    Backend& backend_;
    EventLog* events_;  // the backend's, or null
    const ScriptTypes& types_;
    std::string sceneDir_;
    std::string pictureDir_;
    size_t maxSceneFileBytes_;
    std::vector<ObjectId> pins_;  ///< objects of the scene that carry a map pin
    Clock clock_;
    Scheduler scheduler_{clock_.now};
    Random random_;
    // Before the store: the store writes a waiting save when it goes, and logs what became of it.
    Log log_;
    std::unique_ptr<Store> store_;
    Input input_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Navigation> navigation_;
    VideoLibrary videos_;
    MeshAssets meshAssets_;
    std::unique_ptr<Scene> scene_;
    std::optional<int> pendingLoad_;
    std::vector<TriggerEvent> triggerEvents_;
    GameObject* held_ = nullptr;     // hold button under the pointer
    GameObject* sliding_ = nullptr;  // slider the pointer went down on: it follows a drag
    int64_t heldFrom_ = 0;           // the frame it was pressed in
    KeyBindings keys_;
    struct HeldKey {
        size_t binding;      // index into keys_
        GameObject* button;  // the button it holds
        int64_t from;        // the frame it was pressed in
    };
    std::vector<HeldKey> heldKeys_;
    Recording* recording_ = nullptr;
};

}  // namespace engine
