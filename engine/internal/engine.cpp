#include "engine/internal/engine.h"
#include "engine/internal/stores.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/internal/error.h"
#include "engine/internal/scene_loader.h"
#include "engine/replay/recording.h"
#include "engine/script.h"

namespace engine {

Engine::Engine(Backend& backend, const ScriptTypes& types, EngineConfig config)
    : backend_(backend),
      events_(backend.eventLog()),
      types_(types),
      sceneDir_(std::move(config.sceneDir)),
      random_(config.seed),
      store_(config.store ? std::move(config.store) : makeMemoryStore()),
      physics_(config.physics ? std::move(config.physics) : makeNullPhysics()),
      navigation_(config.navigation ? std::move(config.navigation) : makeNullNavigation()) {
    clock_.stepsPerSecond = backend.stepsPerSecond() > 0 ? backend.stepsPerSecond() : 60;
    if (events_) {
        events_->bindClock(&clock_.now);
        store_ = recordWrites(std::move(store_), *events_);
        // Faces live in script fields: they are read after each step that may have set them.
        scheduler_.setStepObserver([this] {
            if (EventLog* log = events()) log->sampleFaces();
        });
    }
}

void Engine::setStore(std::unique_ptr<Store> store) {
    store_ = events_ ? recordWrites(std::move(store), *events_) : std::move(store);
}

Engine::~Engine() { unload(); }

std::string Engine::sceneFile(int index) const {
    return (std::filesystem::path(sceneDir_) / ("scene" + std::to_string(index) + ".json"))
        .string();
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
    input_.clear();
    held_ = nullptr;
}

void Engine::loadSceneNow(int index) {
    auto next = SceneLoader::load(*this, types_, index, sceneFile(index));
    unload();
    scene_ = std::move(next);
    physics_->build(*scene_);
    navigation_->build(*scene_);
    backend_.sceneLoaded(*scene_);

    // Start-up of a fresh scene: every script is created (wired values in place), sounds and
    // effects that play on start begin, then the active scripts start in scene order.
    for (Script* s : scene_->scripts()) s->created();
    for (auto& o : scene_->objects()) {
        if (!o->visible()) continue;
        for (auto& c : o->components()) {
            if (auto* a = dynamic_cast<AudioSource*>(c.get()); a && a->playOnStart) a->play();
            if (auto* p = dynamic_cast<ParticleEffect*>(c.get()); p && p->playOnStart) p->play();
        }
    }
    scene_->takePendingStarts();
    for (Script* s : scene_->scripts()) {
        if (s->started_ || !s->object().visible()) continue;
        s->started_ = true;
        s->started();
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
        if (r->blocks) return {Touch::Kind::Cover, &o};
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

void Engine::operate(GameObject& control, float sliderValue, bool hold) {
    // Noted before the handler runs: the world's scripts see it in their next every-frame call.
    input_.noteControlTouched();
    if (auto* s = control.get<Slider>()) {
        s->moveTo(sliderValue);
        return;
    }
    auto* b = control.get<Button>();
    if (!b) return;
    bool holdButton = !b->releaseHandler.empty();
    if (holdButton && hold) held_ = &control;
    b->press();
    if (holdButton && !hold) b->release();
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

void Engine::handlePointer() {
    input_.setWorldPointer(std::nullopt);
    auto e = input_.takeNext();
    if (!e) return;
    // Recorded as this frame takes it: the frame, not the moment the window saw it, is what a
    // replay needs.
    if (recording_) recording_->pointer(clock_.frame, *e);
    if (!e->down) {
        if (held_) {
            if (auto* b = held_->get<Button>()) b->release();
            held_ = nullptr;
        }
        return;
    }
    Touch t = touchAt(e->x, e->y);
    switch (t.kind) {
        case Touch::Kind::World: input_.setWorldPointer(e); break;
        // A touch on a control belongs to the control only, never also to the world.
        case Touch::Kind::Control: {
            auto* s = t.object->get<Slider>();
            operate(*t.object, s ? sliderValueAt(*s, *t.object->get<UiRect>(), e->x) : 0.0f, true);
            break;
        }
        case Touch::Kind::Cover: break;  // taken, and nothing beneath it sees it
    }
}

void Engine::dispatchTriggers() {
    // The physics step has already put every leaving before any entering.
    for (const TriggerEvent& ev : triggerEvents_) {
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
    // 3. input: at most one pointer event, landed by the engine's one hit test (`Engine::touchAt`,
    //    also used by the window's Esc key and the scenario runner): the topmost visible control takes
    //    it, bound or not, and the world is told a control was touched (the player drops a pending
    //    arrival); a cover swallows it; otherwise the world sees it this frame;
    handlePointer();
    // 4. physics: bodies move, trigger volumes report every leaving, then every entering;
    triggerEvents_.clear();
    physics_->step(dt, triggerEvents_);
    dispatchTriggers();
    // 5. every-frame calls (`update`), in scene order;
    // Index loop: a call may add objects (templates).
    const auto& scripts = scene_->scripts();
    for (size_t i = 0; i < scripts.size(); ++i) {
        Script* s = scripts[i];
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
    // 8. after-frame calls (`lateUpdate`: the main camera turns toward its follow point);
    for (size_t i = 0; i < scripts.size(); ++i) {
        Script* s = scripts[i];
        if (s->started_ && s->object().visible()) s->lateUpdate();
    }
    // Every script has had its chance to see this frame's touches.
    input_.endFrame();
    // 9. a requested scene load happens last, when no script code runs;
    // It replaces everything, so nothing of the old scene may still be on the stack.
    if (pendingLoad_) {
        int index = *pendingLoad_;
        pendingLoad_.reset();
        loadSceneNow(index);
    }
    // While the event log records: faces written outside a timed sequence (a handler, an
    // update) are logged at the end of their frame.
    if (EventLog* log = events()) log->sampleFaces();
    // 10. the backend is told the frame is done (the desktop backend draws it when a scenario
    //     drives the frames).
    backend_.frameDone();
}

}  // namespace engine
