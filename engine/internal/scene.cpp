#include "engine/internal/scene.h"

#include "engine/internal/engine.h"
#include "engine/script.h"

namespace engine {

Scene::Scene(Engine& engine, int index, std::string file)
    : engine_(engine), index_(index), file_(std::move(file)) {}

Scene::~Scene() = default;

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), int(objects_.size())));
    GameObject& o = *objects_.back();
    if (parent) o.setParent(parent);
    return o;
}

Material& Scene::createMaterial(std::string name, Color color) {
    materials_.push_back(std::make_unique<Material>());
    Material& m = *materials_.back();
    m.name = std::move(name);
    m.color = color;
    m.index = int(materials_.size()) - 1;
    return m;
}

GameObject* Scene::find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name() == name && o->visible()) return o.get();
    return nullptr;
}

GameObject* Scene::findAny(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name() == name) return o.get();
    return nullptr;
}

Material* Scene::findMaterial(std::string_view name) const {
    for (auto& m : materials_)
        if (m->name == name) return m.get();
    return nullptr;
}

Camera* Scene::mainCamera() const {
    for (auto& o : objects_)
        if (auto* c = o->get<Camera>(); c && c->main && o->visible()) return c;
    return nullptr;
}

Camera* Scene::shownCamera() const {
    Camera* best = nullptr;
    for (auto& o : objects_)
        if (auto* c = o->get<Camera>(); c && o->visible())
            if (!best || c->depth > best->depth) best = c;
    return best;
}

namespace {
template <class F>
void forSubtree(GameObject& root, F&& f) {
    f(root);
    for (GameObject* c : root.children()) forSubtree(*c, f);
}
}  // namespace

void Scene::activeChanged(GameObject& root, bool nowActive) {
    if (!nowActive) {
        // Everything below stops being active in the scene: its scripts' sequences end, as a
        // deactivated object's behaviour does.
        forSubtree(root, [&](GameObject& o) {
            for (auto& c : o.components()) {
                if (auto* s = dynamic_cast<Script*>(c.get())) engine_.scheduler().stopAll(*s);
                // A screen that plays when shown stops when hidden, to start afresh next time.
                if (auto* v = dynamic_cast<VideoPlayer*>(c.get()); v && v->playOnStart) v->stop();
            }
        });
        return;
    }
    if (!root.visible()) return;
    forSubtree(root, [&](GameObject& o) {
        if (!o.visible()) return;
        for (auto& c : o.components()) {
            if (auto* s = dynamic_cast<Script*>(c.get()); s && !s->hasStarted())
                pendingStarts_.push_back(s);
            else if (auto* a = dynamic_cast<AudioSource*>(c.get()); a && a->playOnStart)
                a->play();
            else if (auto* v = dynamic_cast<VideoPlayer*>(c.get()); v && v->playOnStart)
                v->play();
        }
    });
}

std::vector<Script*> Scene::takePendingStarts() {
    std::vector<Script*> out;
    out.swap(pendingStarts_);
    return out;
}

}  // namespace engine
