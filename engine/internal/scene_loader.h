// Reads a scene file (JSON) into a Scene: objects, materials, components and the wiring of
// every script field. Every fault is a SceneError naming the file, the object, the field and
// the index; nothing of a faulty scene runs.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Engine;
class Scene;
class ScriptTypes;

class SceneLoader {
public:
    static std::unique_ptr<Scene> load(Engine& engine, const ScriptTypes& types, int index,
                                       const std::string& file);
};

}  // namespace engine
