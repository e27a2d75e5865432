/*
 * Decides whether a point of an object is visible through a camera and where it lands on the
 * screen. A point is projected first, then checked for distance, then a ray from the eye is tested
 * against physics colliders and against oriented boxes built from the scene's renderers. An object
 * is tried at its middle and then at its top. The reveal pass gathers the boxes once and shares
 * them among all its targets.
 */
#include "engine/internal/sight.h"

#include <algorithm>
#include <cmath>

#include "engine/internal/engine.h"
#include "engine/internal/scene.h"

namespace engine {

namespace {

/// A ray that stops this much short of the point still reaches it: the thing's own surface, or
/// the wall a door or a board is set in.
constexpr float kSlack = 0.3f;

// Walks the parent chain from both ends, so an ancestor or descendant matches but two siblings do
// not. A null `hit` matches nothing.
bool sameThing(const GameObject* hit, const GameObject& target) {
    for (const GameObject* o = hit; o; o = o->parent())
        if (o == &target) return true;
    for (const GameObject* o = &target; o; o = o->parent())
        if (o == hit) return true;
    return false;
}

/// How far along `ray` (a unit direction) it enters the box, when it starts outside it and
/// enters before `limit`: a camera inside a box (a room drawn as one shell) is not hidden by it.
std::optional<float> entersBox(const Ray& ray, const Occluder& box, float limit) {
    const Quat back = box.rotation.conjugate();
    // Turns the ray into the box's own axes, where the box is centred on zero. Rotation keeps
    // lengths, so distances along the ray stay in world units.
    const Vec3 o = back.rotate(ray.origin - box.centre), d = back.rotate(ray.direction);
    const float origin[3] = {o.x, o.y, o.z}, dir[3] = {d.x, d.y, d.z},
                half[3] = {box.half.x, box.half.y, box.half.z};
    // The stretch of the ray inside every slab tested so far; each axis can only narrow it, and an
    // empty stretch is a miss.
    float near = -1e30f, far = 1e30f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces is between them for its whole length or never, and
        // dividing by `dir[i]` would be meaningless.
        if (std::fabs(dir[i]) < 1e-9f) {
            if (std::fabs(origin[i]) > half[i]) return std::nullopt;
            continue;
        }
        // With half 1, origin -5 and direction 1, the ray enters at 4 and leaves at 6; a reversed
        // direction gives them swapped.
        float a = (-half[i] - origin[i]) / dir[i], b = (half[i] - origin[i]) / dir[i];
        if (a > b) std::swap(a, b);
        near = std::max(near, a);
        far = std::min(far, b);
        if (near > far) return std::nullopt;
    }
    // Zero or less also covers a box wholly behind the ray's start.
    if (near <= 0 || near >= limit) return std::nullopt;
    return near;
}

}  // namespace

std::vector<Occluder> occludersOf(const Scene& scene) {
    std::vector<Occluder> out;
    for (const auto& op : scene.objects()) {
        const GameObject& o = *op;
        const Renderer* r = o.get<Renderer>();
        if (!r || !r->enabled || !o.visible() || o.get<UiRect>()) continue;
        if (const Material* m = r->sharedMaterial(); m && m->color.a < 1) continue;
        const Transform& t = o.transform();
        const Vec3 s = t.localScale();
        // A mirrored (negative) scale must still give a positive half size, which the parallel
        // case in `entersBox` relies on.
        Vec3 half{std::fabs(r->size.x * s.x) * 0.5f, std::fabs(r->size.y * s.y) * 0.5f,
                  std::fabs(r->size.z * s.z) * 0.5f};
        // A flat box can still be hit: `entersBox` rejects only `near > far`, and here the two are
        // equal.
        if (r->shape == Shape::Plane) half.y = 0;
        const Quat q = t.rotation();
        Vec3 centre = t.position();
        if (r->shape == Shape::Capsule) centre = centre + q.rotate({0, half.y, 0});
        out.push_back({&o, centre, q, half});
    }
    return out;
}

Vec3 middleOf(const GameObject& o) {
    const Renderer* r = o.get<Renderer>();
    if (r && r->shape == Shape::Capsule) return o.transform().toWorld({0, r->size.y * 0.5f, 0});
    return o.transform().position();
}

Vec3 topOf(const GameObject& o) {
    const Renderer* r = o.get<Renderer>();
    if (!r) return o.transform().position();
    const float top = r->shape == Shape::Capsule ? r->size.y
                      : r->shape == Shape::Plane ? 0
                                                 : r->size.y * 0.5f;
    return o.transform().toWorld({0, top, 0});
}

std::optional<Sighting> sightOf(Physics& physics, const Camera& camera, const GameObject& target, int width,
                                int height, const std::vector<Occluder>* occluders) {
    if (auto s = sight(physics, camera, target, middleOf(target), width, height, occluders)) return s;
    return sight(physics, camera, target, topOf(target), width, height, occluders);
}

std::optional<Sighting> sight(Physics& physics, const Camera& camera, const GameObject& target, Vec3 point,
                              int width, int height, const std::vector<Occluder>* occluders) {
    auto sp = worldToScreen(camera, point, width, height);
    if (!sp || !sp->onScreen) return std::nullopt;
    const Vec3 eye = camera.object().transform().position();
    const float far = distance(eye, point);
    if (far > kReadingDistance || far > camera.farClip) return std::nullopt;
    // Nearer than this there is no usable direction to divide out, so the point counts as seen.
    if (far > 1e-4f) {
        Ray ray{eye, (point - eye) * (1.0f / far)};
        // For a point 10 away, only a hit nearer than 9.7 blocks it.
        if (auto hit = physics.raycast(ray);
            hit && hit->distance < far - kSlack && !sameThing(hit->object, target))
            return std::nullopt;
        std::vector<Occluder> own;
        // Gathering walks every object of the scene, so a caller with many targets should pass its
        // own list.
        if (!occluders) {
            own = occludersOf(camera.object().scene());
            occluders = &own;
        }
        for (const Occluder& box : *occluders)
            if (!sameThing(box.object, target) && entersBox(ray, box, far - kSlack)) return std::nullopt;
    }
    return Sighting{sp->x, sp->y, far};
}

std::vector<RevealMark> revealInView(Engine& engine, const std::vector<Tappable>& things, int width,
                                     int height) {
    std::vector<RevealMark> out;
    const Camera* cam = engine.scene() ? engine.scene()->shownCamera() : nullptr;
    if (!cam) return out;
    const std::vector<Occluder> boxes = occludersOf(*engine.scene());
    for (const Tappable& t : things) {
        if (!t.object || !t.object->visible()) continue;
        if (auto s = sightOf(engine.physics(), *cam, *t.object, width, height, &boxes))
            out.push_back({t.object, t.label, *s});
    }
    return out;
}

}  // namespace engine
