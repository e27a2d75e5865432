/*
 * Tests whether a world point shows on screen, cheapest check first: projection, then distance,
 * and last a single ray from the eye against the colliders. The list version aims at each thing's
 * middle and keeps the input order. Nothing is stored between calls.
 */
#include "engine/internal/sight.h"

#include "engine/internal/engine.h"

namespace engine {

namespace {

/// A ray that stops this much short of the point still reaches it: the thing's own surface, or
/// the wall a door or a board is set in.
constexpr float kSlack = 0.3f;

// Both parent chains are walked, so an ancestor or descendant of the target matches but a sibling
// does not. A null hit matches nothing.
bool sameThing(const GameObject* hit, const GameObject& target) {
    for (const GameObject* o = hit; o; o = o->parent())
        if (o == &target) return true;
    for (const GameObject* o = &target; o; o = o->parent())
        if (o == hit) return true;
    return false;
}

}  // namespace

Vec3 middleOf(const GameObject& o) {
    const Renderer* r = o.get<Renderer>();
    if (r && r->shape == Shape::Capsule) return o.transform().toWorld({0, r->size.y * 0.5f, 0});
    return o.transform().position();
}

std::optional<Sighting> sight(Physics& physics, const Camera& camera, const GameObject& target, Vec3 point,
                              int width, int height) {
    auto sp = worldToScreen(camera, point, width, height);
    if (!sp || !sp->onScreen) return std::nullopt;
    const Vec3 eye = camera.object().transform().position();
    const float far = distance(eye, point);
    if (far > kReadingDistance || far > camera.farClip) return std::nullopt;
    // An eye almost on the point skips the ray, because 1 / far needs a distance clear of zero.
    if (far > 1e-4f) {
        Ray ray{eye, (point - eye) * (1.0f / far)};
        // With far at 10, another thing hit at 9.6 hides the point, while one at 9.8 is within the
        // slack and does not.
        if (auto hit = physics.raycast(ray);
            hit && hit->distance < far - kSlack && !sameThing(hit->object, target))
            return std::nullopt;
    }
    return Sighting{sp->x, sp->y, far};
}

std::vector<RevealMark> revealInView(Engine& engine, const std::vector<Tappable>& things, int width,
                                     int height) {
    std::vector<RevealMark> out;
    const Camera* cam = engine.scene() ? engine.scene()->shownCamera() : nullptr;
    if (!cam) return out;
    for (const Tappable& t : things) {
        if (!t.object || !t.object->visible()) continue;
        if (auto s = sight(engine.physics(), *cam, *t.object, middleOf(*t.object), width, height))
            out.push_back({t.object, t.label, *s});
    }
    return out;
}

}  // namespace engine
