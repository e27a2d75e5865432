#include "engine/engine.h"

#include <filesystem>

#include "engine/error.h"
#include "engine/scene_loader.h"
#include "engine/script.h"

namespace engine {

namespace {
/// Clip files sit in a "videos" folder beside the scene folder.
std::string defaultVideoDir(const std::string& sceneDir) {
    auto scenes = std::filesystem::path(sceneDir).lexically_normal();
    if (scenes.filename().empty()) scenes = scenes.parent_path();
    return (scenes.parent_path() / "videos").string();
}
}  // namespace

Engine::Engine(Backend& backend, const ScriptTypes& types, EngineConfig config)
    : backend_(backend),
      types_(types),
      sceneDir_(std::move(config.sceneDir)),
      random_(config.seed),
      store_(config.store ? std::move(config.store) : makeMemoryStore()),
      physics_(config.physics ? std::move(config.physics) : makeNullPhysics()),
      navigation_(config.navigation ? std::move(config.navigation) : makeNullNavigation()),
      videos_(config.video ? std::move(config.video) : makeNullVideoCodec(),
              config.videoDir.empty() ? defaultVideoDir(sceneDir_) : std::move(config.videoDir), log_) {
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

void Engine::runFrame() {
    ++clock_.frame;
    clock_.now = clock_.frame * kTicksPerSecond / clock_.stepsPerSecond;
    if (!scene_) return;
    const double dt = clock_.delta();

    // 1. Scripts that became active since the last frame start before their first update.
    for (Script* s : scene_->takePendingStarts()) {
        if (s->started_ || !s->object().visible()) continue;
        s->started_ = true;
        s->started();
    }
    // 2. Input: at most one press per frame; a press on a control never reaches the world.
    handlePointer();
    // 3. Physics: bodies move, then trigger volumes report leaving and entering.
    triggerEvents_.clear();
    physics_->step(dt, triggerEvents_);
    dispatchTriggers();
    // 4. Every-frame calls, in scene order. Index loop: a call may add objects (templates).
    const auto& scripts = scene_->scripts();
    for (size_t i = 0; i < scripts.size(); ++i) {
        Script* s = scripts[i];
        if (s->started_ && s->object().visible()) s->update();
    }
    // 5. Agents walk toward the destinations set this frame; walk cycles fire their events.
    navigation_->step(dt);
    for (size_t i = 0; i < scene_->cycles().size(); ++i) {
        Animator* a = scene_->cycles()[i];
        if (a->object().visible()) a->advance(dt);
    }
    // 6. Timed sequences due by now resume, in due-time then start order.
    scheduler_.resumeDue();
    // 7. After-frame calls (the main camera turns toward its follow point).
    for (size_t i = 0; i < scripts.size(); ++i) {
        Script* s = scripts[i];
        if (s->started_ && s->object().visible()) s->lateUpdate();
    }
    // 8. A requested scene load replaces everything last, when no script code is running.
    if (pendingLoad_) {
        int index = *pendingLoad_;
        pendingLoad_.reset();
        loadSceneNow(index);
    }
    backend_.frameDone();
}

}  // namespace engine
