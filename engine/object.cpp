/*
 * Keeps the links between scene objects and works out their poses. Only local position, rotation
 * and scale are stored; world values are computed on each call by walking up the parents, so a
 * moved parent needs no update of its children here. World setters turn their argument into local
 * values and end in the local setters, which report the move through noteMoved. Activation, moves
 * and first cameras are passed on to the scene.
 */
#include "engine/object.h"

#include <algorithm>

#include "engine/components.h"
#include "engine/internal/engine.h"
#include "engine/internal/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name, int index, ObjectId id)
    : scene_(scene), name_(std::move(name)), index_(index), id_(id) {}

bool GameObject::visible() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_ || o->destroying_) return false;
    return true;
}

bool GameObject::destroyed() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->destroying_) return true;
    return false;
}

void GameObject::setActive(bool active) {
    // Only the running scene is logged, not one being loaded or checked.
    if (EventLog* log = scene_.engine().events(); log && scene_.engine().scene() == &scene_)
        log->activation(*this, active, active_ != active);
    if (active_ == active) return;
    // Set before the scene is told, so that a visible() call made from there already sees the new
    // state.
    active_ = active;
    scene_.activeChanged(*this, active);
}

void GameObject::noteMoved() {
    // However often an object moves, it is reported once until the flag is cleared; its children
    // are not reported separately.
    if (movedNoted_) return;
    movedNoted_ = true;
    scene_.noteMoved(*this);
}

void GameObject::setParent(GameObject* parent) {
    // Its world pose follows the new parent (or none).
    if (parent != parent_) noteMoved();
    // Giving the same parent again is not a no-op: the object goes to the end of its parent's
    // children.
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    // The scene keeps its cameras apart, so that finding the one shown needs no walk of every
    // object; an object counts with its first camera only, as get<Camera>() finds it.
    auto* cam = dynamic_cast<Camera*>(c.get());
    // Asked before the push below, or get would find this very camera and none would ever be
    // registered.
    if (cam && get<Camera>()) cam = nullptr;
    components_.push_back(std::move(c));
    if (cam) scene_.addCamera(*cam);
}

// --- Transform ---------------------------------------------------------------------------------

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    owner_.noteMoved();
}

void Transform::setLocalRotation(Quat q) {
    localRotation_ = q;
    owner_.noteMoved();
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    owner_.noteMoved();
}

Vec3 Transform::position() const {
    if (!owner_.parent()) return localPosition_;
    Vec3 p;
    Quat q;
    worldPose(p, q);
    return p;
}

Quat Transform::rotation() const {
    const GameObject* p = owner_.parent();
    if (!p) return localRotation_;
    return p->transform().rotation() * localRotation_;
}

Vec3 Transform::toWorld(Vec3 local) const {
    Vec3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
    Vec3 p;
    Quat q;
    worldPose(p, q);
    return p + q.rotate(scaled);
}

// Only the direct parent's own scale stretches the local offset; scales are not multiplied down
// the tree. With no rotations, a root at 0 with scale 2 puts a child of local x 3 at 6, and that
// child, at scale 1, puts its own child of local x 1 at 7, not 8.
void Transform::worldPose(Vec3& position, Quat& rotation) const {
    const GameObject* parent = owner_.parent();
    if (!parent) {
        position = localPosition_;
        rotation = localRotation_;
        return;
    }
    // The parent's pose once, rather than again for every level below it.
    const Transform& pt = parent->transform();
    Vec3 pp;
    Quat pq;
    pt.worldPose(pp, pq);
    Vec3 scaled{localPosition_.x * pt.localScale_.x, localPosition_.y * pt.localScale_.y,
                localPosition_.z * pt.localScale_.z};
    position = pp + pq.rotate(scaled);
    rotation = pq * localRotation_;
}

void Transform::setPosition(Vec3 world) {
    const GameObject* p = owner_.parent();
    if (!p) {
        setLocalPosition(world);
        return;
    }
    const Transform& pt = p->transform();
    // Undoes worldPose in reverse order: offset, rotation, then scale. With an unrotated parent at
    // x 10 and scale 2, world x 16 gives 6, then local 3. The conjugate is the inverse only for
    // unit quaternions.
    Vec3 local = pt.rotation().conjugate().rotate(world - pt.position());
    // A parent axis of scale 0 has no inverse; the local coordinate becomes 0 there rather than
    // infinite.
    auto inv = [](float s) { return s != 0 ? 1.0f / s : 0.0f; };
    setLocalPosition(
        {local.x * inv(pt.localScale_.x), local.y * inv(pt.localScale_.y), local.z * inv(pt.localScale_.z)});
}

void Transform::setRotation(Quat world) {
    const GameObject* p = owner_.parent();
    setLocalRotation(p ? p->transform().rotation().conjugate() * world : world);
}

void Transform::lookAt(Vec3 target) {
    Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (length(dir) < 1e-6f) return;
    setRotation(Quat::lookRotation(dir));
}

void Transform::moveAlong(Vec3 localAxis, float distance) {
    // The axis is normalized so that its length does not change the distance; a zero axis moves
    // nothing.
    setPosition(position() + rotation().rotate(normalized(localAxis)) * distance);
}

}  // namespace engine
