// The base of every game script: the calls the engine makes into a script, and the calls a
// script makes into the engine. Game scripts see the engine only through this header and the
// headers it includes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/sequence.h"

namespace engine {

class Engine;
class Random;
class Store;
class Platform;
class Log;
class Input;
class ScriptType;

class Script : public Component {
public:
    const char* typeName() const override;
    const ScriptType& type() const { return *type_; }
    Engine& engine() const { return *engine_; }
    /// Runs the operation registered under `name` for this script's class, as a button would:
    /// the way a lower layer reaches a part registered above it. Throws naming the class and
    /// the operation when the class registers none by that name.
    void call(std::string_view name, const std::string& arg = {});

    // --- Calls from the engine, in the order of docs/architecture.md --------------------------
    /// The script was created; wired fields hold their scene values.
    virtual void created() {}
    /// Before the script's first frame (at scene load, or on first activation).
    virtual void started() {}
    /// Every frame, while the object is active in the scene.
    virtual void update() {}
    /// After every frame's updates and resumed sequences.
    virtual void lateUpdate() {}
    /// A trigger volume on this object, or this object's collider, touched `other`.
    virtual void triggerEnter(Collider& /*other*/) {}
    virtual void triggerExit(Collider& /*other*/) {}

    bool hasStarted() const { return started_; }
    /// Engine use only: ties a freshly created script to its engine and class.
    void bind(Engine& engine, const ScriptType& type) {
        engine_ = &engine;
        type_ = &type;
    }

protected:
    // --- Timed sequences ----------------------------------------------------------------------
    /// Starts a sequence directly; its first step runs before this returns.
    SequenceId start(Sequence seq);
    /// Starts the sequence registered under `name` for this class; adds one more instance.
    SequenceId start(std::string_view name);
    /// Stops every instance started under `name` on this script, and nothing else.
    void stop(std::string_view name);
    void stop(SequenceId id);
    /// `co_await wait(s)`: seconds of game time, >= 0.
    static Wait wait(double seconds) { return Wait{secondsToTicks(seconds)}; }

    // --- Engine services ----------------------------------------------------------------------
    double time() const;       ///< game seconds since launch
    double deltaTime() const;  ///< seconds of the current frame
    Random& random() const;
    Store& store() const;
    Platform& platform() const;
    Log& log() const;
    Input& input() const;
    void loadScene(int index) const;                ///< replaces the scene once the frame has finished
    GameObject* find(std::string_view name) const;  ///< an active object by name

    // --- Objects made and destroyed while the scene runs ---------------------------------------
    /// A copy of a template at the top level of the scene, at `position` (world) turned by
    /// `rotation`. Its scripts are created and started before this returns.
    GameObject& instantiate(const ObjectTemplate& t, Vec3 position, Quat rotation = {}) const;
    /// Destroys an object (this script's own, say) and everything below it: their sequences
    /// stop now, they count as inactive at once and go at the end of the frame.
    void destroy(GameObject& o) const;
    /// The object a handle names; null once it has been destroyed.
    GameObject* resolve(ObjectId id) const;
    Camera* mainCamera() const;
    /// The ray from the main camera through a point of the screen (pixels, top-left origin);
    /// none while no main camera is on.
    std::optional<Ray> screenRay(float x, float y) const;
    /// The nearest enabled, non-trigger collider of an active object along a ray of unlimited
    /// length; none when the ray hits nothing.
    std::optional<RaycastHit> raycast(const Ray& ray) const;

private:
    friend class Engine;
    friend class Scheduler;
    friend class Scene;
    Engine* engine_ = nullptr;
    const ScriptType* type_ = nullptr;
    bool started_ = false;
    uint32_t firstSequence_ = 0;  // scheduler's list of this script's sequences
};

}  // namespace engine
