// A loaded scene: its objects in scene order, its materials, and the scripts on them.
#pragma once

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

    /// First object active in the scene with exactly this name, in scene order.
    GameObject* find(std::string_view name) const;
    /// First object with this name, active or not.
    GameObject* findAny(std::string_view name) const;
    Material* findMaterial(std::string_view name) const;

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    const std::vector<std::unique_ptr<Material>>& materials() const { return materials_; }
    /// Every script in scene order (an object's scripts in their component order).
    const std::vector<Script*>& scripts() const { return scripts_; }
    void addScript(Script& s) { scripts_.push_back(&s); }
    /// Animators that run a cycle with events, in scene order.
    const std::vector<Animator*>& cycles() const { return cycles_; }
    void addCycle(Animator& a) { cycles_.push_back(&a); }

    /// The first active camera marked main, in scene order; null when none is on.
    Camera* mainCamera() const;
    /// The active camera of highest depth (the first such in scene order on a tie).
    Camera* shownCamera() const;

    /// Activation bookkeeping, called by GameObject::setActive.
    void activeChanged(GameObject& root, bool nowActive);
    /// Scripts that became active since the last frame and have never started.
    std::vector<Script*> takePendingStarts();

private:
    Engine& engine_;
    int index_;
    std::string file_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<Material>> materials_;
    std::vector<Script*> scripts_;
    std::vector<Script*> pendingStarts_;
    std::vector<Animator*> cycles_;
};

}  // namespace engine
