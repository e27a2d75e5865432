// A loaded scene: its objects in scene order, its materials, and the scripts on them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/components.h"
#include "engine/object.h"

namespace engine {

class Engine;
class Script;

class Scene {
public:
    Scene(Engine& engine, int index, std::string file);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    int index() const { return index_; }
    const std::string& file() const { return file_; }

    GameObject& createObject(std::string name, GameObject* parent);
    Material& createMaterial(std::string name, Color color);
    ObjectTemplate& addTemplate(std::unique_ptr<ObjectTemplate> t);

    /// The object a handle names; null once that object has been destroyed (or is being
    /// destroyed this frame), however its slot has been reused since.
    GameObject* resolve(ObjectId id) const;
    /// The template of that name, or null.
    const ObjectTemplate* findTemplate(std::string_view name) const;
    const std::vector<std::unique_ptr<ObjectTemplate>>& templates() const { return templates_; }

    /// Marks an object (and so everything below it) to go at the end of the frame; from now on
    /// it counts as inactive and its handle resolves to nothing. Twice is once.
    void destroyLater(GameObject& o);
    /// The objects marked since the last call, each with everything below it, parents before
    /// children; they are still in the scene. The engine detaches them from its services, then
    /// calls removeObjects().
    std::vector<GameObject*> takeDestroyed();
    /// Takes these objects out of the scene and deletes them: out of the object, script,
    /// cycle and pending-start lists, off their parents, their slots freed.
    void removeObjects(const std::vector<GameObject*>& gone);

    /// First object active in the scene with exactly this name, in scene order.
    GameObject* find(std::string_view name) const;
    /// First object with this name, active or not.
    GameObject* findAny(std::string_view name) const;
    Material* findMaterial(std::string_view name) const;

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    const std::vector<std::unique_ptr<Material>>& materials() const { return materials_; }
    /// Every script in scene order (an object's scripts in their component order).
    const std::vector<Script*>& scripts() const { return scripts_; }
    /// The scripts whose class has its own update / lateUpdate, in the same order.
    const std::vector<Script*>& updaters() const { return updaters_; }
    const std::vector<Script*>& lateUpdaters() const { return lateUpdaters_; }
    void addScript(Script& s);
    /// Animators that run a cycle with events, in scene order.
    const std::vector<Animator*>& cycles() const { return cycles_; }
    void addCycle(Animator& a) { cycles_.push_back(&a); }

    /// Every object's first camera, in scene order (GameObject::attach adds them).
    void addCamera(Camera& c);
    /// The first active camera marked main, in scene order; null when none is on.
    Camera* mainCamera() const;
    /// The active camera of highest depth (the first such in scene order on a tie).
    Camera* shownCamera() const;

    /// Notes an object whose pose or colliders changed (GameObject::noteMoved, once until taken).
    void noteMoved(GameObject& o) { moved_.push_back(&o); }
    /// Puts into `out` (emptied first) the objects noted as moved since the last call, each
    /// once; what is below them moved too. The two lists swap storage: no allocation per call.
    void takeMoved(std::vector<GameObject*>& out);

    /// Activation bookkeeping, called by GameObject::setActive.
    void activeChanged(GameObject& root, bool nowActive);
    /// Scripts that became active since the last frame and have never started.
    std::vector<Script*> takePendingStarts();

private:
    Engine& engine_;
    int index_;
    std::string file_;
    struct Slot {
        GameObject* object = nullptr;
        uint32_t generation = 1;
    };

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<Material>> materials_;
    std::vector<std::unique_ptr<ObjectTemplate>> templates_;
    std::vector<Slot> slots_{1};  // slot 0 is never used: a default handle names nothing
    std::vector<uint32_t> freeSlots_;
    int nextIndex_ = 0;
    std::vector<GameObject*> destroying_;
    std::vector<Script*> scripts_;
    std::vector<Script*> updaters_, lateUpdaters_;
    std::vector<Script*> pendingStarts_;
    std::vector<Animator*> cycles_;
    std::vector<Camera*> cameras_;
    std::vector<GameObject*> moved_;
    /// The objects of each name in scene order (copies of one template share their name), so
    /// that finding one by name does not walk the whole scene.
    std::map<std::string, std::vector<GameObject*>, std::less<>> byName_;
};

}  // namespace engine
