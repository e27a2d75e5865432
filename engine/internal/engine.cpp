#include "engine/internal/engine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_set>

#include "engine/internal/error.h"
#include "engine/internal/recording.h"
#include "engine/internal/scene_loader.h"
#include "engine/internal/stores.h"
#include "engine/script.h"

namespace engine {

namespace {
/// Clip files sit in a "videos" folder beside the scene folder, pictures in "pictures".
std::string besideScenes(const std::string& sceneDir, const char* folder) {
    auto scenes = std::filesystem::path(sceneDir).lexically_normal();
    if (scenes.filename().empty()) scenes = scenes.parent_path();
    return (scenes.parent_path() / folder).string();
}
/// Asset paths start from the folder above the scene folder ("assets/house.glb").
std::string defaultAssetRoot(const std::string& sceneDir) {
    auto scenes = std::filesystem::path(sceneDir).lexically_normal();
    if (scenes.filename().empty()) scenes = scenes.parent_path();
    return scenes.parent_path().string();
}
}  // namespace

Engine::Engine(Backend& backend, const ScriptTypes& types, EngineConfig config)
    : backend_(backend),
      events_(backend.eventLog()),
      types_(types),
      sceneDir_(std::move(config.sceneDir)),
      pictureDir_(config.pictureDir.empty() ? besideScenes(sceneDir_, "pictures")
                                            : std::move(config.pictureDir)),
      maxSceneFileBytes_(config.maxSceneFileBytes),
      random_(config.seed),
      store_(config.store ? std::move(config.store) : makeMemoryStore()),
      physics_(config.physics ? std::move(config.physics) : makeNullPhysics()),
      navigation_(config.navigation ? std::move(config.navigation) : makeNullNavigation()),
      videos_(config.video ? std::move(config.video) : makeNullVideoCodec(),
              config.videoDir.empty() ? besideScenes(sceneDir_, "videos") : std::move(config.videoDir), log_),
      meshAssets_(config.assetRoot.empty() ? defaultAssetRoot(sceneDir_) : std::move(config.assetRoot)) {
    clock_.stepsPerSecond = backend.stepsPerSecond() > 0 ? backend.stepsPerSecond() : 60;
    if (events_) {
        events_->bindClock(&clock_.now);
        store_ = recordWrites(std::move(store_), *events_);
        // Faces live in script fields: they are read after each step that may have set them.
        scheduler_.setStepObserver([this] { events_->sampleFaces(); }, events_->recordingFlag());
    }
}

void Engine::setStore(std::unique_ptr<Store> store) {
    store_ = events_ ? recordWrites(std::move(store), *events_) : std::move(store);
}

Engine::~Engine() {
    unload();
}

std::string Engine::sceneFile(int index) const {
    return (std::filesystem::path(sceneDir_) / ("scene" + std::to_string(index) + ".json")).string();
}

void Engine::validateScenes(int count) {
    for (int i = 0; i < count; ++i) {
        // A throwaway load: scripts are created and wired but never called.
        auto scene = SceneLoader::load(*this, types_, i, sceneFile(i));
        physics_->build(*scene);
        navigation_->build(*scene);
        physics_->clear();
        navigation_->clear();
    }
}

void Engine::unload() {
    scheduler_.clear();
    if (scene_) {
        backend_.audio().stopAll();
        backend_.sceneUnloading(*scene_);
    }
    physics_->clear();
    navigation_->clear();
    scene_.reset();
    pins_.clear();
    input_.clear();
    held_ = nullptr;
    sliding_ = nullptr;
    heldKeys_.clear();
}

void Engine::loadSceneNow(int index) {
    auto next = SceneLoader::load(*this, types_, index, sceneFile(index));
    unload();
    scene_ = std::move(next);
    for (auto& o : scene_->objects())
        if (o->get<VideoPlayer>()) {
            videos_.codec().prepare();
            break;
        }
    physics_->build(*scene_);
    navigation_->build(*scene_);
    pins_.clear();
    for (auto& o : scene_->objects())
        if (o->get<MapPin>()) pins_.push_back(o->id());
    placePins();
    backend_.sceneLoaded(*scene_);

    // Start-up of a fresh scene: every script is created (wired values in place), sounds and
    // effects that play on start begin, then the active scripts start in scene order.
    for (Script* s : scene_->scripts()) s->created();
    for (auto& o : scene_->objects()) {
        if (!o->visible()) continue;
        for (auto& c : o->components()) {
            if (auto* a = dynamic_cast<AudioSource*>(c.get()); a && a->playOnStart) a->play();
            if (auto* p = dynamic_cast<ParticleEffect*>(c.get()); p && p->playOnStart) p->play();
            if (auto* v = dynamic_cast<VideoPlayer*>(c.get()); v && v->playOnStart) v->play();
        }
    }
    scene_->takePendingStarts();
    for (Script* s : scene_->scripts()) {
        if (s->started_ || !s->object().visible()) continue;
        s->started_ = true;
        s->started();
    }
}

void Engine::placePins() {
    for (ObjectId id : pins_) {
        GameObject* o = scene_->resolve(id);
        if (!o) continue;
        auto* pin = o->get<MapPin>();
        auto* rect = o->get<UiRect>();
        if (!pin || !rect) continue;
        GameObject* shown = scene_->resolve(pin->follow);
        float sx = 0, sy = 0;
        pin->placed =
            shown && pin->toScreen(shown->transform().position().x, shown->transform().position().z, sx, sy);
        if (!pin->placed) continue;
        rect->x = sx - rect->w * 0.5f;
        rect->y = sy - rect->h * 0.5f;
    }
}

Touch Engine::touchAt(float x, float y) const {
    if (!scene_) return {};
    // Later objects are drawn over earlier ones, so the topmost control is the last one.
    const auto& objs = scene_->objects();
    for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
        GameObject& o = **it;
        auto* r = o.get<UiRect>();
        if (!r || !o.visible()) continue;
        if (x < r->x || y < r->y || x >= r->x + r->w || y >= r->y + r->h) continue;
        // A button takes the touch whether or not it is bound: what looks pressable is never
        // also a tap on the world behind it.
        if (o.get<Button>() || o.get<Slider>()) return {Touch::Kind::Control, &o};
        if (r->takesTouches()) return {Touch::Kind::Cover, &o};
    }
    return {};
}

namespace {
/// The value a slider takes from a touch at x along it.
float sliderValueAt(const Slider& s, const UiRect& r, float x) {
    float t = r.w > 0 ? (x - r.x) / r.w : 0;
    return s.min + t * (s.max - s.min);
}
}  // namespace

bool Engine::operate(GameObject& control, float sliderValue, bool hold) {
    // Noted before the handler runs: the world's scripts see it in their next every-frame call.
    input_.noteControlTouched();
    if (auto* s = control.get<Slider>()) {
        s->moveTo(sliderValue);
        return false;
    }
    auto* b = control.get<Button>();
    if (!b) return false;
    b->press();
    if (!b->holds()) return false;
    if (hold) return true;
    b->release();  // a tap: let go at once
    return false;
}

Touch Engine::tapControl(GameObject& control, std::optional<float> value) {
    // Every tap is recorded, landed or not: a replay taps the same control and lands the same way.
    if (recording_ && scene_) {
        const auto& objs = scene_->objects();
        for (size_t i = 0; i < objs.size(); ++i)
            if (objs[i].get() == &control) recording_->press(clock_.frame, i, control.name(), value);
    }
    auto* r = control.get<UiRect>();
    if (!r) return {};  // no place on the screen: nothing to land on
    float x = r->x + r->w / 2, y = r->y + r->h / 2;
    auto* s = control.get<Slider>();
    if (s && value) {
        float span = s->max - s->min;
        float t = span > 0 ? std::clamp((*value - s->min) / span, 0.0f, 1.0f) : 0.0f;
        // The right end belongs to the slider too: the touch stays just inside it.
        x = std::min(r->x + t * r->w, std::nextafter(r->x + r->w, r->x));
    }
    Touch t = touchAt(x, y);
    if (t.object != &control) return t;
    operate(control, s ? value.value_or(sliderValueAt(*s, *r, x)) : 0.0f, false);
    return t;
}

GameObject& Engine::instantiate(const ObjectTemplate& t, Vec3 position, Quat rotation) {
    const size_t firstScript = scene_->scripts().size();
    GameObject& root = SceneLoader::instantiate(*this, types_, *scene_, t);
    root.transform().setLocalPosition(position);
    root.transform().setLocalRotation(rotation);
    // Logged before its scripts start, so that what they do at once follows the entry.
    if (EventLog* log = events()) log->made(root, t.name());
    // As a scene load starts its scripts: all created, sounds on start begin, then the active
    // ones start. The list is copied: a script's start-up may create or destroy more.
    std::vector<Script*> fresh(scene_->scripts().begin() + long(firstScript), scene_->scripts().end());
    for (Script* s : fresh) s->created();
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->visible()) continue;
        for (auto& c : o->components()) {
            if (auto* a = dynamic_cast<AudioSource*>(c.get()); a && a->playOnStart) a->play();
            if (auto* p = dynamic_cast<ParticleEffect*>(c.get()); p && p->playOnStart) p->play();
        }
        for (GameObject* child : o->children()) stack.push_back(child);
    }
    for (Script* s : fresh) {
        if (s->started_ || !s->object().visible()) continue;
        s->started_ = true;
        s->started();
    }
    return root;
}

void Engine::destroy(GameObject& o) {
    if (o.destroyed()) return;
    if (EventLog* log = events()) log->destroyed(o);
    scene_->destroyLater(o);
    // Its sequences end now, as a deactivated object's do; one that destroyed its own object
    // finishes its current step first.
    std::vector<GameObject*> stack{&o};
    while (!stack.empty()) {
        GameObject* x = stack.back();
        stack.pop_back();
        for (auto& c : x->components())
            if (auto* s = dynamic_cast<Script*>(c.get())) scheduler_.stopAll(*s);
        for (GameObject* child : x->children()) stack.push_back(child);
    }
}

void Engine::destroyPending() {
    std::vector<GameObject*> gone = scene_->takeDestroyed();
    if (gone.empty()) return;
    const std::unordered_set<const GameObject*> isGone(gone.begin(), gone.end());
    for (GameObject* o : gone) {
        for (auto& c : o->components()) {
            if (auto* s = dynamic_cast<Script*>(c.get())) scheduler_.stopAll(*s);
            if (auto* a = dynamic_cast<AudioSource*>(c.get())) backend_.audio().stop(*a);
        }
        physics_->remove(*o);
    }
    if (held_ && isGone.count(held_)) held_ = nullptr;
    if (sliding_ && isGone.count(sliding_)) sliding_ = nullptr;
    std::erase_if(heldKeys_, [&](const HeldKey& k) { return isGone.count(k.button) > 0; });
    // What stays may point at what goes: wired references and ray-cast results become empty,
    // controls bound to a script that goes are bound to nothing.
    for (Script* s : scene_->scripts()) {
        if (isGone.count(&s->object())) continue;
        for (const FieldInfo& f : s->type().fields) {
            if (f.kind != ValueKind::Ref && f.kind != ValueKind::Hit) continue;
            size_t n = f.isArray ? f.length(*s) : 1;
            for (size_t i = 0; i < n; ++i) {
                if (f.kind == ValueKind::Hit) {
                    auto& hit = *static_cast<RaycastHit*>(f.address(*s, i));
                    if (hit.object && isGone.count(hit.object)) hit = RaycastHit{};
                } else if (Ref r = f.getRef(*s, i); r.object && isGone.count(r.object)) {
                    f.setRef(*s, i, Ref{});
                }
            }
        }
    }
    for (auto& o : scene_->objects()) {
        if (isGone.count(o.get())) continue;
        if (auto* b = o->get<Button>(); b && b->target && isGone.count(&b->target->object()))
            b->target = nullptr;
        if (auto* sl = o->get<Slider>(); sl && sl->target && isGone.count(&sl->target->object()))
            sl->target = nullptr;
    }
    scene_->removeObjects(gone);
}

void Engine::handleKeys() {
    for (const KeyEvent& k : input_.takeKeys()) {
        // Recorded as this frame takes it, bound or not, like a pointer event: a replay pushes it
        // back into the queue before the same frame.
        if (recording_) recording_->key(clock_.frame, k);
        for (size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i].key != k.key) continue;
            auto held = std::find_if(heldKeys_.begin(), heldKeys_.end(),
                                     [&](const HeldKey& h) { return h.binding == i; });
            if (!k.down) {
                if (held == heldKeys_.end()) continue;
                GameObject* o = held->button;
                heldKeys_.erase(held);
                if (auto* b = o->get<Button>()) b->release();
                continue;
            }
            if (held != heldKeys_.end()) continue;  // already down
            // The topmost shown button bound to the handler, touched at its centre as a finger
            // would: when a cover or another control is drawn over it there, nothing.
            const auto& objs = scene_->objects();
            for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
                GameObject& o = **it;
                auto* b = o.get<Button>();
                auto* r = o.get<UiRect>();
                if (!b || !r || b->handler != keys_[i].handler || !o.visible()) continue;
                if (touchAt(r->x + r->w / 2, r->y + r->h / 2).object != &o) break;
                if (operate(o, 0, true)) heldKeys_.push_back({i, &o, clock_.frame});
                break;
            }
        }
    }
}

void Engine::repeatHeld() {
    // A repeating button held since an earlier frame is pressed again while it is still shown
    // (once a frame, however many keys and fingers hold it).
    std::vector<GameObject*> pressed;
    auto again = [&](GameObject* o, int64_t from) {
        auto* b = o ? o->get<Button>() : nullptr;
        if (!b || !b->repeat || from == clock_.frame || !o->visible()) return;
        if (std::find(pressed.begin(), pressed.end(), o) != pressed.end()) return;
        pressed.push_back(o);
        b->press();
    };
    again(held_, heldFrom_);
    for (const HeldKey& k : heldKeys_) again(k.button, k.from);
}

void Engine::handlePointer() {
    input_.setWorldPointer(std::nullopt);
    auto e = input_.takeNext();
    if (!e) return;
    // Recorded as this frame takes it: the frame, not the moment the window saw it, is what a
    // replay needs.
    if (recording_) recording_->pointer(clock_.frame, *e);
    if (e->moved) {
        // A drag: the slider the press went down on follows the pointer along it while it is
        // shown, wherever the pointer is now (past its ends it stays at the end). Nothing else
        // sees a move: taps and buttons act on the press.
        if (!sliding_ || !sliding_->visible()) return;
        auto* s = sliding_->get<Slider>();
        auto* r = sliding_->get<UiRect>();
        if (s && r) {
            input_.noteControlTouched();
            s->moveTo(sliderValueAt(*s, *r, e->x));
        }
        return;
    }
    if (!e->down) {
        if (held_) {
            if (auto* b = held_->get<Button>()) b->release();
            held_ = nullptr;
        }
        sliding_ = nullptr;
        return;
    }
    sliding_ = nullptr;
    Touch t = touchAt(e->x, e->y);
    switch (t.kind) {
        case Touch::Kind::World:
            input_.setWorldPointer(e);
            break;
        // A touch on a control belongs to the control only, never also to the world.
        case Touch::Kind::Control: {
            auto* s = t.object->get<Slider>();
            if (s) sliding_ = t.object;
            if (operate(*t.object, s ? sliderValueAt(*s, *t.object->get<UiRect>(), e->x) : 0.0f, true)) {
                held_ = t.object;
                heldFrom_ = clock_.frame;
            }
            break;
        }
        case Touch::Kind::Cover:
            break;  // taken, and nothing beneath it sees it
    }
}

void Engine::dispatchTriggers() {
    // The physics step has already put every leaving before any entering. A contact with an
    // object destroyed by an earlier call of this frame is not reported: what a bullet has shot
    // away cannot be shot, or hit the ship, again.
    for (const TriggerEvent& ev : triggerEvents_) {
        if (ev.trigger->object().destroyed() || ev.other->object().destroyed()) continue;
        for (auto [self, other] : {std::pair{ev.trigger, ev.other}, std::pair{ev.other, ev.trigger}}) {
            GameObject& o = self->object();
            for (auto& c : o.components()) {
                auto* s = dynamic_cast<Script*>(c.get());
                if (!s || !s->started_ || !o.visible()) continue;
                if (ev.enter)
                    s->triggerEnter(*other);
                else
                    s->triggerExit(*other);
            }
        }
    }
}

// The frame, step by step. docs/architecture.md lists the same numbered steps in the same words
// (a test compares them); the lines under a step say how or why.
void Engine::runFrame() {
    // 1. the clock advances one fixed step (game time is exact: frame n ends at n × 10⁶ / steps per
    //    second microseconds);
    ++clock_.frame;
    clock_.now = clock_.frame * kTicksPerSecond / clock_.stepsPerSecond;
    // Before the first scene is loaded only the clock runs.
    if (!scene_) return;
    const double dt = clock_.delta();

    // 2. scripts activated since the last frame start;
    // They start before their first update.
    for (Script* s : scene_->takePendingStarts()) {
        if (s->started_ || !s->object().visible()) continue;
        s->started_ = true;
        s->started();
    }
    // 3. input: the keys the game binds to on-screen buttons (each holds its button as a finger
    //    would), then at most one pointer event, both landed by the engine's one hit test
    //    (`Engine::touchAt`, also used by the window's Esc key and the scenario runner): the
    //    topmost visible control or drawn panel there decides: a control takes it, bound or not,
    //    and the world is told a control was touched (the player drops a pending arrival); a
    //    panel or a cover swallows it; otherwise the world sees it this frame (a move of the
    //    pressed pointer only drags the slider its press went down on); last, repeating
    //    buttons held since an earlier frame are pressed again;
    handleKeys();
    handlePointer();
    repeatHeld();
    // 4. physics: bodies move, trigger volumes report every leaving, then every entering; a
    //    contact with an object destroyed earlier in the dispatch is not reported;
    triggerEvents_.clear();
    physics_->step(dt, triggerEvents_);
    dispatchTriggers();
    // 5. every-frame calls (`update`), in scene order;
    // Index loop: a call may add objects (templates). Only classes with an update of their own
    // are listed: calling Script's empty one would change nothing.
    const auto& updaters = scene_->updaters();
    for (size_t i = 0; i < updaters.size(); ++i) {
        Script* s = updaters[i];
        if (s->started_ && s->object().visible()) s->update();
    }
    // 6. navigation agents walk; walk cycles fire their animation events (the footsteps);
    // Agents walk toward the destinations set by this frame's updates.
    navigation_->step(dt);
    for (size_t i = 0; i < scene_->cycles().size(); ++i) {
        Animator* a = scene_->cycles()[i];
        if (a->object().visible()) a->advance(dt);
    }
    // 7. timed sequences due by now resume, in due-time then start order;
    scheduler_.resumeDue();
    // 8. after-frame calls (`lateUpdate`: the main camera turns toward its follow point), then
    //    every map pin is put where the object it follows stands now;
    const auto& lateUpdaters = scene_->lateUpdaters();
    for (size_t i = 0; i < lateUpdaters.size(); ++i) {
        Script* s = lateUpdaters[i];
        if (s->started_ && s->object().visible()) s->lateUpdate();
    }
    placePins();
    // Every script has had its chance to see this frame's touches.
    input_.endFrame();
    // 9. objects destroyed during the frame go: out of physics, sound, the script, cycle and
    //    pending-start lists, their slots freed, and every wired reference, ray-cast result and
    //    control that pointed at them emptied. This is a step of its own, after all script code
    //    of the frame, because bullets and enemies destroy themselves and each other inside
    //    trigger calls, while the trigger dispatch still holds their colliders and the frame
    //    calls still walk the script list; until this step a destroyed object only counts as
    //    inactive;
    destroyPending();
    // 10. a requested scene load happens last, when no script code runs;
    // It replaces everything, so nothing of the old scene may still be on the stack.
    if (pendingLoad_) {
        int index = *pendingLoad_;
        pendingLoad_.reset();
        loadSceneNow(index);
    }
    // While the event log records: faces written outside a timed sequence (a handler, an
    // update) are logged at the end of their frame.
    if (EventLog* log = events()) log->sampleFaces();
    // 11. the backend is told the frame is done (the desktop backend draws it when a scenario
    //     drives the frames).
    backend_.frameDone();
}

}  // namespace engine
