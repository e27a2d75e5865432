/*
 * Owns the objects of one scene and keeps the lists that find them by handle, name, script or
 * camera; those lists hold plain pointers to what objects_ owns, so an object must leave them
 * before it is deleted. Destruction runs in steps: destroyLater() marks, takeDestroyed() hands out
 * the marked subtrees, and removeObjects() clears the lists and deletes. activeChanged() ends
 * script sequences below an object switched off and, on activation, queues scripts that have yet
 * to start, which takePendingStarts() hands over.
 */
#include "engine/internal/scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/components.h"
#include "engine/internal/engine.h"
#include "engine/script.h"

namespace engine {

Scene::Scene(Engine& engine, int index, std::string file)
    : engine_(engine), index_(index), file_(std::move(file)) {}

Scene::~Scene() = default;

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    // removeObjects() has already advanced a reused slot's generation: if slot 3 was freed at
    // generation 1, the new handle is {3, 2} and an old {3, 1} no longer resolves.
    ObjectId id{slot, slots_[slot].generation};
    // Indexes keep growing and are not reused as slots are; addCamera() sorts by them.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), nextIndex_++, id));
    GameObject& o = *objects_.back();
    slots_[slot].object = &o;
    byName_[o.name()].push_back(&o);  // made last, so last of its name in scene order
    if (parent) o.setParent(parent);
    return o;
}

ObjectTemplate& Scene::addTemplate(std::unique_ptr<ObjectTemplate> t) {
    templates_.push_back(std::move(t));
    return *templates_.back();
}

GameObject* Scene::resolve(ObjectId id) const {
    if (!id || id.slot >= slots_.size() || slots_[id.slot].generation != id.generation) return nullptr;
    GameObject* o = slots_[id.slot].object;
    // A marked object keeps its slot until removeObjects(), so the mark is tested too.
    return o && !o->destroyed() ? o : nullptr;
}

const ObjectTemplate* Scene::findTemplate(std::string_view name) const {
    for (auto& t : templates_)
        if (t->name() == name) return t.get();
    return nullptr;
}

void Scene::destroyLater(GameObject& o) {
    if (o.destroying_) return;
    o.destroying_ = true;
    destroying_.push_back(&o);
}

std::vector<GameObject*> Scene::takeDestroyed() {
    std::vector<GameObject*> out;
    // Parents before children; a child marked on its own as well as under its parent once.
    std::vector<GameObject*> roots;
    // Emptied at once, so objects marked after this wait for the next call.
    roots.swap(destroying_);
    for (GameObject* r : roots) {
        bool underAnother = false;
        // The whole chain is searched, not just the parent: with A over B over C and both A and C
        // marked, C is skipped here and comes out of A's walk as A, B, C.
        for (const GameObject* p = r->parent(); p; p = p->parent())
            if (p->destroying_) underAnother = true;
        if (underAnother) continue;
        std::vector<GameObject*> stack{r};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            out.push_back(o);
            // Pushed in reverse so that the first child is popped first.
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
        }
    }
    return out;
}

void Scene::removeObjects(const std::vector<GameObject*>& gone) {
    if (gone.empty()) return;
    const std::unordered_set<const GameObject*> goneSet(gone.begin(), gone.end());
    auto isGone = [&](const GameObject* o) { return goneSet.count(o) > 0; };
    // Reads the script's object, so the lists must be filtered while the objects still exist.
    auto goneScript = [&](const Script* s) { return isGone(&s->object()); };
    std::erase_if(scripts_, goneScript);
    std::erase_if(updaters_, goneScript);
    std::erase_if(lateUpdaters_, goneScript);
    std::erase_if(pendingStarts_, goneScript);
    std::erase_if(cycles_, [&](const Animator* a) { return isGone(&a->object()); });
    std::erase_if(cameras_, [&](const Camera* c) { return isGone(&c->object()); });
    for (GameObject* o : gone) {
        if (auto named = byName_.find(o->name()); named != byName_.end()) {
            std::erase_if(named->second, isGone);  // every one of this name that goes, at once
            if (named->second.empty()) byName_.erase(named);
        }
        // The top of a removed subtree may have a surviving parent to leave; links inside the
        // subtree go with it.
        if (o->parent() && !isGone(o->parent())) o->setParent(nullptr);
        Slot& slot = slots_[o->id().slot];
        slot.object = nullptr;
        // Skips 0 when the counter wraps: 4294967295 goes to 1.
        if (++slot.generation == 0) slot.generation = 1;
        freeSlots_.push_back(o->id().slot);
    }
    // Taken off their parents above, which noted them as moved: they leave that list too.
    std::erase_if(moved_, isGone);
    // The objects are deleted together, after every list has let go of them.
    std::vector<std::unique_ptr<GameObject>> deleted;
    // Moving leaves null pointers behind, which the erase below drops without changing the order
    // of the rest; the objects die when `deleted` goes out of scope.
    for (auto& o : objects_)
        if (isGone(o.get())) deleted.push_back(std::move(o));
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
}

void Scene::takeMoved(std::vector<GameObject*>& out) {
    out.clear();
    out.swap(moved_);
    for (GameObject* o : out) o->movedNoted_ = false;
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
    if (auto named = byName_.find(name); named != byName_.end())
        for (GameObject* o : named->second)
            if (o->visible()) return o;
    return nullptr;
}

GameObject* Scene::findAny(std::string_view name) const {
    if (auto named = byName_.find(name); named != byName_.end())
        for (GameObject* o : named->second)
            if (!o->destroyed()) return o;
    return nullptr;
}

Material* Scene::findMaterial(std::string_view name) const {
    for (auto& m : materials_)
        if (m->name == name) return m.get();
    return nullptr;
}

// Appending keeps scene order because the loader adds an object's scripts before it reads its
// children.
void Scene::addScript(Script& s) {
    scripts_.push_back(&s);
    if (s.type().updates) updaters_.push_back(&s);
    if (s.type().lateUpdates) lateUpdaters_.push_back(&s);
}

void Scene::addCamera(Camera& c) {
    // Objects are kept in the order they were made; a camera added later to an older object
    // still takes that object's place.
    auto at = std::upper_bound(cameras_.begin(), cameras_.end(), c.object().index(),
                               [](int index, const Camera* o) { return index < o->object().index(); });
    cameras_.insert(at, &c);
}

Camera* Scene::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->main && c->object().visible()) return c;
    return nullptr;
}

Camera* Scene::shownCamera() const {
    Camera* best = nullptr;
    // The strict comparison keeps the earlier camera on a tie: depths 0, 1, 1 pick the second.
    for (Camera* c : cameras_)
        if (c->object().visible())
            if (!best || c->depth > best->depth) best = c;
    return best;
}

namespace {
template <class F>
void forSubtree(GameObject& root, F&& f) {
    // Parents come before children; `f` must not add or remove children, as the loop is walking
    // that list.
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
    // Switched on under a parent that is still off, nothing starts yet; switching the parent on
    // walks this subtree again.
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
    // Scripts activated while the caller starts these land in the fresh list and wait for the next
    // call.
    out.swap(pendingStarts_);
    return out;
}

}  // namespace engine
