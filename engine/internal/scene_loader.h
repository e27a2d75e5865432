// Reads a scene file (JSON) into a Scene: objects, materials, components and the wiring of
// every script field. Every fault is a SceneError naming the file, the object, the field and
// the index; nothing of a faulty scene runs.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Engine;
class GameObject;
class ObjectTemplate;
class Scene;
class ScriptTypes;

class SceneLoader {
public:
    static std::unique_ptr<Scene> load(Engine& engine, const ScriptTypes& types, int index,
                                       const std::string& file);
    /// Copies a template of `scene` into it, at the top level, wired as the load wired its
    /// trial copy; returns the copy's root. Its scripts are created but not yet called.
    static GameObject& instantiate(Engine& engine, const ScriptTypes& types, Scene& scene,
                                   const ObjectTemplate& t);
};

}  // namespace engine
