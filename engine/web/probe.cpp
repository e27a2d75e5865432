#include "engine/web/probe.h"

#include "engine/components.h"
#include "engine/internal/engine.h"
#include "engine/internal/scene.h"
#include "engine/registry.h"
#include "engine/scenario/value.h"

namespace engine::web {

std::string probeValue(Engine& engine, const ScenarioHooks& hooks, const std::string& path) {
    try {
        // "distance A B": how far apart two objects stand, as the scenario's expression measures.
        if (path.rfind("distance ", 0) == 0) {
            auto space = path.find(' ', 9);
            if (space == std::string::npos) return "(distance OBJECT OBJECT)";
            Vec3 a = resolveObject(engine, hooks, path.substr(9, space - 9)).transform().position();
            Vec3 b = resolveObject(engine, hooks, path.substr(space + 1)).transform().position();
            return std::to_string(distance(a, b));
        }
        // "walking": the character has a walk under way (a walk-to line would still wait).
        if (path == "walking") {
            GameObject* c = hooks.character ? hooks.character(engine) : nullptr;
            auto* agent = c ? c->get<NavAgent>() : nullptr;
            if (!agent) return "(no character with a navigation agent)";
            return agent->pathPending() || agent->remainingDistance() != 0 ? "true" : "false";
        }
        return resolvePath(engine, hooks, path)->get().show();
    } catch (const std::exception& e) {
        return std::string("(") + e.what() + ")";
    }
}

namespace {

std::optional<ProbePoint> centreOf(const GameObject& o) {
    auto* r = o.get<UiRect>();
    if (!r) return std::nullopt;
    return ProbePoint{r->x + r->w / 2, r->y + r->h / 2};
}

}  // namespace

std::optional<ProbePoint> probeWhere(Engine& engine, const ScenarioHooks& hooks, const std::string& what) {
    Scene* scene = engine.scene();
    if (!scene) return std::nullopt;
    GameObject* o = nullptr;
    if (auto dot = what.find('.'); dot != std::string::npos && what.find('[') == std::string::npos) {
        const std::string script = what.substr(0, dot), handler = what.substr(dot + 1);
        // The last shown control bound to it: drawn last, it is the one on top.
        std::optional<ProbePoint> found;
        for (const auto& o : scene->objects()) {
            auto* b = o->get<Button>();
            if (!b || b->handler != handler || !o->visible() || !b->target) continue;
            if (b->target->type().name != script) continue;
            if (auto p = centreOf(*o)) {
                // Only where a finger there would touch this very control.
                if (engine.touchAt(p->x, p->y).object == o.get()) found = p;
            }
        }
        if (found) return found;
    }
    try {
        o = &resolveObject(engine, hooks, what);  // a name, or a path such as player.Standpoints[1]
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!o->visible()) return std::nullopt;
    if (auto p = centreOf(*o)) return p;
    Camera* cam = scene->mainCamera();
    if (!cam) return std::nullopt;
    Vec3 aim = o->transform().position();
    if (auto* col = o->get<Collider>()) aim = o->transform().toWorld(col->center());
    auto sp = worldToScreen(*cam, aim, engine.backend().screenWidth(), engine.backend().screenHeight());
    if (!sp) return std::nullopt;
    return ProbePoint{sp->x, sp->y, sp->onScreen};
}

}  // namespace engine::web
