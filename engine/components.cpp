/*
 * Carries out what components do beyond holding plain values: sounds, animation cycles, collider
 * changes, walking orders, on-screen controls, and the mapping between world, screen and map.
 * Sound and navigation calls go to the engine's services, reached through the component's object
 * and its scene. Animation events, buttons and sliders call scripts through the operations
 * registered by name, and a name that is not registered is passed over silently.
 */
#include "engine/components.h"

#include <algorithm>

#include "engine/internal/engine.h"
#include "engine/internal/scene.h"
#include "engine/registry.h"

namespace engine {

namespace {
// The component must already sit on an object in a scene, since nothing on the way is checked.
Engine& engineOf(const Component& c) {
    return c.object().scene().engine();
}
}  // namespace

void AudioSource::play() {
    playing_ = true;
    start_ = engineOf(*this).clock().now;
    engineOf(*this).audio().play(*this);
    if (EventLog* log = engineOf(*this).events()) log->sound(*this, true);
}

// playing_ stays true after a clip runs out, so a 1-second clip stopped after 3 seconds still
// reaches the backend but is not logged. The log line has to come before playing_ is cleared,
// because isPlaying() reads it.
void AudioSource::stop() {
    if (!playing_) return;
    // Logged only when it cuts a sound off: stopping a clip that has run out changes nothing.
    if (EventLog* log = engineOf(*this).events(); log && isPlaying()) log->sound(*this, false);
    playing_ = false;
    engineOf(*this).audio().stop(*this);
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (loop) return true;
    return engineOf(*this).clock().now < start_ + secondsToTicks(clip.length);
}

// Clamping comes before the comparison, so asking for 1.5 at full volume counts as no change and
// the backend is not told.
void AudioSource::setVolume(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == volume_) return;
    volume_ = v;
    engineOf(*this).audio().volumeChanged(*this);
}

// Fires the events in the half-open span from the old phase to the new one, so none fires twice
// where two steps meet. With length 0.8, phase 0.7, value 1 and dt 0.2, it covers 0.7 to 0.8,
// wraps, covers 0 to 0.1 and leaves the phase at 0.1. An event at or beyond `length` never fires.
void Animator::advance(double dt) {
    if (!cycle) return;
    AnimationCycle& c = *cycle;
    float value = c.param.empty() ? 1.0f : getFloat(c.param);
    // A length of zero or less must be turned away here, or the wrapping loop below would never
    // end.
    if (!(value > c.above) || c.length <= 0) {
        c.phase = 0;  // standing: the next walk starts its cycle from the beginning
        return;
    }
    double from = c.phase;
    double to = from + dt * double(value);
    auto fire = [&](double a, double b) {
        for (const auto& e : c.events) {
            if (!(e.at >= a && e.at < b)) continue;
            for (auto& comp : object().components()) {
                auto* s = dynamic_cast<Script*>(comp.get());
                if (!s) continue;
                auto it = s->type().operations.find(e.handler);
                if (it != s->type().operations.end()) {
                    // Only the first script on the object that has the operation is called for an
                    // event.
                    it->second(*s, "");
                    break;
                }
            }
        }
    };
    while (to >= c.length) {
        fire(from, c.length);
        from = 0;
        to -= c.length;
    }
    fire(from, to);
    c.phase = to;
}

void Animator::setTrigger(const std::string& name) {
    ++triggers_[name];
    last_ = name;
    if (EventLog* log = engineOf(*this).events()) log->trigger(*this, name);
}

// Compares addresses, so another material with equal values is no match; a material listed twice
// gives its first place.
int Renderer::materialIndex() const {
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i] == shared_) return int(i);
    return -1;
}

// A collider without an owner can still be set up; there is just no object to note as moved.
void Collider::changed() {
    if (GameObject* o = owner()) o->noteMoved();
}
void Collider::setShape(ColliderShape s) {
    shape_ = s;
    changed();
}
void Collider::setCenter(Vec3 c) {
    center_ = c;
    changed();
}
void Collider::setSize(Vec3 s) {
    size_ = s;
    changed();
}
void Collider::setRadius(float r) {
    radius_ = r;
    changed();
}
void Collider::setHeight(float h) {
    height_ = h;
    changed();
}
void Collider::setTrigger(bool trigger) {
    isTrigger_ = trigger;
    changed();
}

const char* Collider::typeName() const {
    switch (shape_) {
        case ColliderShape::Sphere:
            return "SphereCollider";
        case ColliderShape::Capsule:
            return "CapsuleCollider";
        case ColliderShape::Box:
            break;
    }
    return "BoxCollider";
}

bool NavAgent::setDestination(Vec3 target) {
    return engineOf(*this).navigation().setDestination(*this, target);
}

void NavAgent::setEnabled(bool on) {
    engineOf(*this).navigation().setEnabled(*this, on);
}

void NavAgent::warp(Vec3 position) {
    engineOf(*this).navigation().warp(*this, position);
}

void Button::call(const std::string& name) const {
    if (!target || name.empty()) return;
    auto it = target->type().operations.find(name);
    if (it != target->type().operations.end()) it->second(*target, arg);
}

void Button::press() {
    for (auto& c : object().components())
        if (auto* b = dynamic_cast<Button*>(c.get())) b->call(b->handler);
}

// An ordinary button has an empty releaseHandler, which call() passes over, so only buttons with
// one respond.
void Button::release() {
    for (auto& c : object().components())
        if (auto* b = dynamic_cast<Button*>(c.get())) b->call(b->releaseHandler);
}

// The value is kept even without a target. The handler gets it as text, 0.5 as "0.500000", and is
// called even when the value did not change.
void Slider::moveTo(float v) {
    value = std::clamp(v, min, max);
    if (!target || handler.empty()) return;
    auto it = target->type().operations.find(handler);
    if (it != target->type().operations.end()) it->second(*target, std::to_string(value));
}

}  // namespace engine

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

/// tan(fov / 2), in double and then rounded: the same float from every C library.
float tanHalfFov(const Camera& camera) {
    return float(std::tan(double(camera.fov * 0.5f * kDegToRad)));
}
}  // namespace

Ray screenRay(const Camera& camera, float x, float y, int width, int height) {
    const Transform& t = camera.object().transform();
    float aspect = float(width) / float(height);
    float tanHalf = tanHalfFov(camera);
    // Normalised device coordinates: -1..1, y up.
    float nx = (2.0f * x / float(width)) - 1.0f;
    float ny = 1.0f - (2.0f * y / float(height));
    // The camera looks along its local +z, so the centre pixel (640, 360) of a 1280x720 screen
    // gives (0, 0, 1) before rotation.
    Vec3 local{nx * tanHalf * aspect, ny * tanHalf, 1.0f};
    return Ray{t.position(), normalized(t.rotation().rotate(local))};
}

std::optional<ScreenPoint> worldToScreen(const Camera& camera, Vec3 p, int width, int height) {
    const Transform& t = camera.object().transform();
    Vec3 local = t.rotation().conjugate().rotate(p - t.position());
    // With a near plane above zero, this also keeps the divisions by local.z below away from zero.
    // Points beside the view still get a position, with onScreen false.
    if (local.z <= camera.nearClip) return std::nullopt;
    float aspect = float(width) / float(height);
    float tanHalf = tanHalfFov(camera);
    float nx = local.x / (local.z * tanHalf * aspect);
    float ny = local.y / (local.z * tanHalf);
    ScreenPoint s{(nx + 1.0f) * 0.5f * float(width), (1.0f - ny) * 0.5f * float(height), false};
    s.onScreen = s.x >= 0 && s.y >= 0 && s.x < float(width) && s.y < float(height);
    return s;
}

bool MapPin::toScreen(float x, float z, float& sx, float& sy) const {
    for (const Area& a : areas) {
        // Edges count as inside, so a point on a border shared by two areas goes to the one listed
        // first.
        if (x < a.west || x > a.east || z < a.south || z > a.north) continue;
        float across = a.east - a.west, up = a.north - a.south;
        // With west 0, east 10, left 100 and width 200, x = 2.5 lands at 150. An area with no
        // extent uses its middle instead of dividing by zero, and z is measured from the north
        // because screen y grows downwards.
        sx = a.left + (across > 0 ? (x - a.west) / across : 0.5f) * a.width;
        sy = a.top + (up > 0 ? (a.north - z) / up : 0.5f) * a.height;
        return true;
    }
    return false;
}

}  // namespace engine
