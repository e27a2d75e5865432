// Scene objects: a name, a tag, an active flag, a place in the hierarchy, a transform and the
// components that sit on it. Objects belong to their scene: those of the scene file live as
// long as it, copies of an object template are created and destroyed while it runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/id.h"
#include "engine/math.h"
#include "engine/prefetch.h"

namespace engine {

class GameObject;
class Scene;
class Engine;

/// Handle of a scene object. A handle to a destroyed object is detected: the scene resolves
/// it to nothing, even once its slot has been given to a newer object.
using ObjectId = Id<struct ObjectTag>;

/// An object template of a scene file: a tree of objects with their components, as the file
/// describes it, that scripts create copies of while the scene runs (Script::instantiate).
/// A template is not an object of the scene: nothing finds, draws, moves or triggers it.
class ObjectTemplate {
public:
    struct Spec;  ///< the description as read from the file (scene loader only)
    ObjectTemplate(std::string name, std::unique_ptr<Spec> spec);
    ~ObjectTemplate();
    ObjectTemplate(const ObjectTemplate&) = delete;
    ObjectTemplate& operator=(const ObjectTemplate&) = delete;

    /// The name of the template's root object, which its copies carry too.
    const std::string& name() const { return name_; }
    const Spec& spec() const { return *spec_; }

private:
    std::string name_;
    std::unique_ptr<Spec> spec_;
};

/// Something that sits on a scene object: a camera, a sound, a collider, a script...
class Component {
public:
    virtual ~Component() = default;
    GameObject& object() const { return *object_; }
    /// The type's name as scene files write it ("Camera", "AudioSource", or a script's class).
    virtual const char* typeName() const = 0;

protected:
    /// The object it sits on; null until it is added to one.
    GameObject* owner() const { return object_; }

private:
    friend class GameObject;
    GameObject* object_ = nullptr;
};

/// Position, rotation and scale relative to the parent object (world, for a root object).
/// Every change goes through a setter, which tells the scene the object moved: the physics
/// world then brings up to date only the colliders under objects that moved.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);

    Vec3 position() const;  ///< world position
    Quat rotation() const;  ///< world rotation
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    Vec3 forward() const { return rotation().rotate({0, 0, 1}); }
    Vec3 right() const { return rotation().rotate({1, 0, 0}); }
    Vec3 up() const { return rotation().rotate({0, 1, 0}); }
    /// Turns so that forward points at `target` (up stays as near world +y as it can).
    void lookAt(Vec3 target);
    /// Moves `distance` world units along one of the object's own axes.
    void moveAlong(Vec3 localAxis, float distance);
    /// World-space point of a point given in this object's local space.
    Vec3 toWorld(Vec3 local) const;
    /// World position and rotation together, in one walk up the parents.
    void worldPose(Vec3& position, Quat& rotation) const;

private:
    GameObject& owner_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
};

class GameObject {
public:
    GameObject(Scene& scene, std::string name, int index, ObjectId id);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    /// Position in scene order (the order of the scene file, parents before children; objects
    /// created while the scene runs come after all of them, in the order they were made). It
    /// only grows: a destroyed object leaves a gap, and no object ever takes another's number.
    int index() const { return index_; }
    /// The object's handle: Scene::resolve gives this object back until it is destroyed.
    ObjectId id() const { return id_; }
    Scene& scene() const { return scene_; }

    /// The object's own flag: what activate and deactivate set.
    bool activeSelf() const { return active_; }
    /// Active in the scene: this object and all its parents are active, and none of them is
    /// being destroyed.
    bool visible() const;
    /// Starts reading what visible() reads of this object, ahead of a call that asks it (the
    /// scheduler, walking the sequences of many objects spread over memory).
    void prefetchVisible() const {
        prefetch(&active_);
        prefetch(&parent_);
    }
    /// Destroyed during this frame (this object or a parent): it goes at the frame's end, and
    /// until then it is treated as inactive.
    bool destroyed() const;
    /// Activates or deactivates the object. Deactivating stops every timed sequence of the
    /// scripts on it and on its children; activating lets scripts that never ran start.
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    void setParent(GameObject* parent);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T& add(std::unique_ptr<T> c) {
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Tells the scene that this object's pose (or a collider's shape on it) changed, so that
    /// what depends on it, the colliders on it and below it, is brought up to date.
    void noteMoved();

private:
    friend class Scene;
    void attach(std::unique_ptr<Component> c);

    Scene& scene_;
    std::string name_;
    std::string tag_;
    int index_;
    ObjectId id_;
    bool active_ = true;
    bool destroying_ = false;  // Scene::destroyLater marked it
    bool movedNoted_ = false;  // in the scene's list of moved objects (Scene::takeMoved clears it)
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
