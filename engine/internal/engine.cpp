#include "engine/internal/engine.h"
#include "engine/internal/stores.h"

#include <filesystem>

#include "engine/internal/error.h"
#include "engine/internal/scene_loader.h"
#include "engine/script.h"

namespace engine {

Engine::Engine(Backend& backend, const ScriptTypes& types, EngineConfig config)
    : backend_(backend),
      types_(types),
      sceneDir_(std::move(config.sceneDir)),
      random_(config.seed),
      store_(config.store ? std::move(config.store) : makeMemoryStore()),
      physics_(config.physics ? std::move(config.physics) : makeNullPhysics()),
      navigation_(config.navigation ? std::move(config.navigation) : makeNullNavigation()) {
    clock_.stepsPerSecond = backend.stepsPerSecond() > 0 ? backend.stepsPerSecond() : 60;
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

GameObject* Engine::controlAt(float x, float y) const {
    if (!scene_) return nullptr;
    // Later objects are drawn over earlier ones, so the topmost control is the last one.
    const auto& objs = scene_->objects();
    for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
        GameObject& o = **it;
        auto* r = o.get<UiRect>();
        if (!r || !o.visible()) continue;
        if (x < r->x || y < r->y || x >= r->x + r->w || y >= r->y + r->h) continue;
        if (o.get<Button>() || o.get<Slider>() || r->blocks) return &o;
    }
    return nullptr;
}

void Engine::pressControl(GameObject& control) {
    if (auto* b = control.get<Button>()) {
        if (!b->releaseHandler.empty()) held_ = &control;
        b->press();
    }
}

void Engine::handlePointer() {
    input_.setWorldPointer(std::nullopt);
    auto e = input_.takeNext();
    if (!e) return;
    if (!e->down) {
        if (held_) {
            if (auto* b = held_->get<Button>()) b->release();
            held_ = nullptr;
        }
        return;
    }
    if (GameObject* c = controlAt(e->x, e->y)) {
        // A touch on a control belongs to the control only, never also to the world.
        if (auto* s = c->get<Slider>()) {
            auto* r = c->get<UiRect>();
            float t = r->w > 0 ? (e->x - r->x) / r->w : 0;
            s->moveTo(s->min + t * (s->max - s->min));
        } else {
            pressControl(*c);
        }
        return;
    }
    input_.setWorldPointer(e);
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
    // 3. input: at most one pointer event; a press on a visible control goes to the control only,
    //    otherwise the world sees it this frame;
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
    // 9. a requested scene load happens last, when no script code runs;
    // It replaces everything, so nothing of the old scene may still be on the stack.
    if (pendingLoad_) {
        int index = *pendingLoad_;
        pendingLoad_.reset();
        loadSceneNow(index);
    }
    // 10. the backend is told the frame is done (the desktop backend draws it when a scenario
    //     drives the frames).
    backend_.frameDone();
}

}  // namespace engine
