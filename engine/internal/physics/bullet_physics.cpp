// The physics of a game scene over a Bullet collision world: tap rays against solid colliders,
// kinematic bodies moved by their velocity, and trigger volumes reporting what touches them.
//
// Every Collider of the scene gets one Bullet collision object. Before every query the colliders
// on and below the objects the scene noted as moved (a transform or collider setter, a new
// parent) have their pose and size read again, so colliders follow the character, the walkers
// and whatever scripts move, and a query with nothing moved does no work for them. Objects added to the scene
// after it loaded (copies of templates) are picked up at the next query; a destroyed object is removed before
// it is deleted. Disabled colliders and colliders of objects inactive in the scene stay in the Bullet world
// but are skipped by every query.
//
// Index of this file:
//   [SECTION] Collision groups: who pairs with whom
//   [SECTION] Conversions, world scale and collider shapes
//   [SECTION] A collider's entry, contacts, and a collider's faults
//   [SECTION] Where a ray first meets a shape
//   [SECTION] The service: build, remove, ray casts, the step
//   [SECTION] Taking in colliders and finding their pairs
//   [SECTION] Following what moved
//   [SECTION] Trigger contacts
//   [SECTION] Making the service
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/components.h"
#include "engine/internal/error.h"
#include "engine/internal/physics.h"
#include "engine/internal/scene.h"
#include "engine/registry.h"

namespace engine {

namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] Collision groups: who pairs with whom
//--------------------------------------------------------------------------------------------------

// Collision filter groups. A contact is reported when one side is a trigger volume and at least
// one side moves itself: its object carries (or sits under an object that carries) a NavAgent
// or a RigidBody — the character, walkers, the shooter's ship, bullets and enemies. A trigger
// overlapping the ground, a wall or another static collider would "touch" it forever, which
// means nothing to the game, so two things that never move never pair. A moving trigger (a
// bullet, an enemy, the ship) pairs with everything: moving or not, solid or trigger (an enemy
// touching the ship, the ship touching a limit of its row). Two solid colliders never pair; rays
// still hit static ones (the ray filter below does not use these groups).
constexpr int kStatic = 1 << 6;         // solid, still
constexpr int kMoving = 1 << 7;         // solid, moves itself
constexpr int kTrigger = 1 << 8;        // trigger volume, still (the town's zones)
constexpr int kMovingTrigger = 1 << 9;  // trigger volume that moves itself

/// Which groups each group pairs with (the filter is symmetric: both sides must accept).
int maskOf(int group) {
    switch (group) {
        case kStatic:
            return kMovingTrigger;
        case kMoving:
            return kTrigger | kMovingTrigger;
        case kTrigger:
            return kMoving | kMovingTrigger;
        default:
            return kStatic | kMoving | kTrigger | kMovingTrigger;
    }
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Conversions, world scale and collider shapes
//--------------------------------------------------------------------------------------------------

/// Rays are long segments; nothing in a scene is farther away than this.
constexpr float kRayLength = 10000.0f;

btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 fromBt(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}

/// The object's scale in the world: its own scale times its parents'. Rotated parents with
/// unequal scales shear a child; colliders take the per-axis product, as engines do.
Vec3 worldScale(const GameObject& o) {
    Vec3 s{1, 1, 1};
    for (const GameObject* p = &o; p; p = p->parent()) {
        const Vec3& l = p->transform().localScale();
        s = {s.x * l.x, s.y * l.y, s.z * l.z};
    }
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

bool movesItself(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->get<NavAgent>() || p->get<RigidBody>()) return true;
    return false;
}

/// What a collider's Bullet shape is made from; the shape is rebuilt when any of it changes.
struct ShapeKey {
    ColliderShape shape = ColliderShape::Box;
    Vec3 size;
    float radius = 0;
    float height = 0;
    Vec3 scale;
    bool operator==(const ShapeKey&) const = default;
};

ShapeKey keyOf(const Collider& c) {
    return {c.shape(), c.size(), c.radius(), c.height(), worldScale(c.object())};
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeKey& k) {
    switch (k.shape) {
        case ColliderShape::Sphere: {
            float r = k.radius * std::max({k.scale.x, k.scale.y, k.scale.z});
            return std::make_unique<btSphereShape>(r);
        }
        case ColliderShape::Capsule: {
            // Full height along local y, caps included; a capsule shorter than its width is a
            // sphere.
            float r = k.radius * std::max(k.scale.x, k.scale.z);
            float h = k.height * k.scale.y;
            return std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
        }
        case ColliderShape::Box:
            break;
    }
    Vec3 half{k.size.x * k.scale.x * 0.5f, k.size.y * k.scale.y * 0.5f, k.size.z * k.scale.z * 0.5f};
    auto box = std::make_unique<btBoxShape>(bt(half));
    // Bullet keeps a box's margin inside its extents; a thin box (a floor plate) needs a margin
    // no larger than its half thickness to keep its exact size.
    box->setMargin(std::min<btScalar>(box->getMargin(), std::min({half.x, half.y, half.z})));
    return box;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] A collider's entry, contacts, and a collider's faults
//--------------------------------------------------------------------------------------------------

/// One collider of the scene and its Bullet counterpart.
struct Entry {
    Collider* collider = nullptr;
    int objectIndex = 0;
    int componentIndex = 0;  ///< position among the object's components (several colliders)
    ShapeKey key;
    bool trigger = false;  ///< what the collider was when it joined its filter group
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> body;
    /// What the body's pose was made from; while these stay the same, so does the pose.
    Vec3 position, center;
    Quat rotation;
    bool dirty = false;  ///< in the list of entries to bring up to date (its object moved)
    /// The change count when the Bullet object's pose or shape last changed (a contact test
    /// reads nothing else: a new filter group changes which pairs there are, not their result).
    uint64_t changedAt = 0;
    bool live() const { return collider->enabled && collider->object().visible(); }
};

/// A trigger and another collider touching, ordered by scene order of their objects.
struct Contact {
    int triggerObject, triggerComponent, otherObject, otherComponent;
    Collider* trigger;
    Collider* other;
    auto order() const { return std::tie(triggerObject, triggerComponent, otherObject, otherComponent); }
    bool operator<(const Contact& o) const { return order() < o.order(); }
    bool operator==(const Contact& o) const { return order() == o.order(); }
};

void checkCollider(const Scene& scene, const Collider& c) {
    auto fail = [&](const char* field, const std::string& what) {
        throw SceneError(scene.file() + ": object '" + c.object().name() + "', component '" + c.typeName() +
                         "', field '" + field + "': " + what);
    };
    auto bad = [](float v) { return !(v >= 0) || !std::isfinite(v); };
    switch (c.shape()) {
        case ColliderShape::Box:
            if (bad(c.size().x) || bad(c.size().y) || bad(c.size().z))
                fail("size", "sizes must not be negative");
            break;
        case ColliderShape::Capsule:
            if (bad(c.height())) fail("height", "the height must not be negative");
            [[fallthrough]];
        case ColliderShape::Sphere:
            if (bad(c.radius())) fail("radius", "the radius must not be negative");
            break;
    }
    for (float v : {c.center().x, c.center().y, c.center().z})
        if (!std::isfinite(v)) fail("center", "the center must be a finite point");
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Where a ray first meets a shape
//--------------------------------------------------------------------------------------------------

/// Where the segment from `from` to `to` first meets a box, sphere or capsule collision object
/// from outside, as a share `f` of the segment. A segment that starts inside meets nothing.
bool rayMeets(const btCollisionObject& co, const btVector3& from, const btVector3& to, btScalar& f) {
    const btTransform& pose = co.getWorldTransform();
    const btVector3 a = pose.invXform(from), b = pose.invXform(to), d = b - a;
    const btCollisionShape* shape = co.getCollisionShape();
    if (const auto* box = dynamic_cast<const btBoxShape*>(shape)) {
        const btVector3 half = box->getHalfExtentsWithMargin();
        btScalar enter = 0, leave = 1;
        bool inside = true;
        for (int axis = 0; axis < 3; ++axis) {
            if (btFabs(a[axis]) >= half[axis]) inside = false;
            if (d[axis] == 0) {
                if (btFabs(a[axis]) > half[axis]) return false;
                continue;
            }
            btScalar t0 = (-half[axis] - a[axis]) / d[axis], t1 = (half[axis] - a[axis]) / d[axis];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave) return false;
        }
        if (inside) return false;
        f = enter;
        return true;
    }
    // A sphere, or a capsule: the nearest meeting with a sphere of radius r around the segment's
    // core from p to q (a point for a sphere).
    btScalar r;
    btVector3 p(0, 0, 0), q(0, 0, 0);
    int up = -1;  // a capsule's long axis; -1 for a sphere
    if (const auto* sphere = dynamic_cast<const btSphereShape*>(shape)) {
        r = sphere->getRadius();
    } else if (const auto* capsule = dynamic_cast<const btCapsuleShape*>(shape)) {
        r = capsule->getRadius();
        up = capsule->getUpAxis();
        p[up] = -capsule->getHalfHeight();
        q[up] = capsule->getHalfHeight();
    } else {
        return false;
    }
    auto sphereHit = [&](const btVector3& c, btScalar& t) {
        btVector3 m = a - c;
        btScalar A = d.dot(d), B = m.dot(d), C = m.dot(m) - r * r;
        if (C <= 0) return false;  // starts inside
        btScalar disc = B * B - A * C;
        if (disc < 0 || A == 0) return false;
        t = (-B - btSqrt(disc)) / A;
        return t >= 0 && t <= 1;
    };
    bool any = false;
    btScalar best = 1;
    btScalar t;
    if (sphereHit(p, t) && t <= best) best = t, any = true;
    if (sphereHit(q, t) && t <= best) best = t, any = true;
    if (up >= 0 && !(p == q)) {
        // The capsule's side: a cylinder of radius r along its up axis between p and q.
        const int i = (up + 1) % 3, j = (up + 2) % 3;
        btScalar A = d[i] * d[i] + d[j] * d[j], B = a[i] * d[i] + a[j] * d[j],
                 C = a[i] * a[i] + a[j] * a[j] - r * r;
        if (C <= 0 && btFabs(a[up]) <= q[up]) return false;  // starts inside
        if (A > 0 && C > 0) {
            btScalar disc = B * B - A * C;
            if (disc >= 0) {
                t = (-B - btSqrt(disc)) / A;
                btScalar h = a[up] + d[up] * t;
                if (t >= 0 && t <= best && btFabs(h) <= q[up]) best = t, any = true;
            }
        }
    }
    if (any) f = best;
    return any;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The service: build, remove, ray casts, the step
//--------------------------------------------------------------------------------------------------

class BulletPhysics final : public Physics {
public:
    BulletPhysics() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
        // Colliders are moved only by this service, and it updates the boxes it moved itself.
        world_.setForceUpdateAllAabbs(false);
    }
    ~BulletPhysics() override { clear(); }

    void build(Scene& scene) override {
        clear();
        scene_ = &scene;
        try {
            scan();
            // Every collider was just read as it is: what was noted while loading is done with.
            scene.takeMoved(moved_);
        } catch (...) {
            clear();
            throw;
        }
    }

    void clear() override {
        for (Entry& e : entries_) world_.removeCollisionObject(e.body.get());
        entries_.clear();
        bySlot_.clear();
        dirty_.clear();
        bodies_.clear();
        touching_.clear();
        tested_.clear();
        nextIndex_ = 0;
        movers_ = false;
        scene_ = nullptr;
    }

    void remove(GameObject& object) override {
        std::erase_if(bodies_, [&](const RigidBody* b) { return &b->object() == &object; });
        std::erase_if(touching_, [&](const Contact& c) {
            return &c.trigger->object() == &object || &c.other->object() == &object;
        });
        // A later body may be given the same address: no test result of these may outlive them.
        std::erase_if(tested_, [&](const Tested& t) {
            return &entries_[size_t(t.a->getUserIndex())].collider->object() == &object ||
                   &entries_[size_t(t.b->getUserIndex())].collider->object() == &object;
        });
        const size_t slot = object.id().slot;
        if (slot >= bySlot_.size()) return;
        while (!bySlot_[slot].empty()) {
            const uint32_t i = bySlot_[slot].back();
            bySlot_[slot].pop_back();
            if (entries_[i].dirty) std::erase(dirty_, i);
            world_.removeCollisionObject(entries_[i].body.get());
            // The last entry takes the freed place; its Bullet object and lists learn its new index.
            const uint32_t last = uint32_t(entries_.size() - 1);
            if (i != last) {
                entries_[i] = std::move(entries_.back());
                entries_[i].body->setUserIndex(int(i));
                std::vector<uint32_t>& ofObject = bySlot_[entries_[i].collider->object().id().slot];
                std::replace(ofObject.begin(), ofObject.end(), last, i);
                if (entries_[i].dirty) std::replace(dirty_.begin(), dirty_.end(), last, i);
            }
            entries_.pop_back();
        }
    }

    btCollisionWorld& world() { return world_; }

    std::optional<RaycastHit> raycast(const Ray& ray) override {
        if (!scene_) return std::nullopt;
        Vec3 dir = normalized(ray.direction);
        if (length(dir) == 0) return std::nullopt;
        sync(false);
        // Bullet's tree of bounding boxes gives the colliders the ray passes near; each is met
        // with the ray exactly, in its own frame (boxes, spheres and capsules are all there is).
        struct TapRay : btBroadphaseRayCallback {
            const std::vector<Entry>* entries = nullptr;
            btVector3 from, to;
            btScalar nearest = 1;  ///< share of the ray to the nearest hit so far
            const Entry* hit = nullptr;
            bool process(const btBroadphaseProxy* proxy) override {
                auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                const Entry& e = (*entries)[size_t(co->getUserIndex())];
                // Tap rays pass through trigger volumes and colliders that ask to be passed
                // through, and never hit what is switched off.
                if (e.collider->isTrigger() || !e.collider->raycastTarget || !e.live()) return true;
                btScalar f;
                if (rayMeets(*co, from, to, f) && f < nearest) {
                    nearest = f;
                    hit = &e;
                }
                return true;
            }
        };
        btVector3 from = bt(ray.origin), to = bt(ray.origin + dir * kRayLength);
        TapRay cb;
        cb.entries = &entries_;
        cb.from = from;
        cb.to = to;
        // What the tree walk reads, set as Bullet's own ray test sets it.
        btVector3 d = (to - from).normalized();
        cb.m_rayDirectionInverse = {d.x() == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d.x(),
                                    d.y() == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d.y(),
                                    d.z() == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d.z()};
        for (int axis = 0; axis < 3; ++axis) cb.m_signs[axis] = cb.m_rayDirectionInverse[axis] < 0;
        cb.m_lambda_max = d.dot(to - from);  // the ray's length
        broadphase_.rayTest(from, to, cb);
        if (!cb.hit) return std::nullopt;
        RaycastHit hit;
        hit.collider = cb.hit->collider;
        hit.object = &cb.hit->collider->object();
        hit.point = fromBt(from.lerp(to, cb.nearest));
        hit.distance = float(cb.nearest) * kRayLength;
        return hit;
    }

    void step(double dt, std::vector<TriggerEvent>& out) override {
        if (!scene_) return;
        scan();
        // Kinematic bodies move by their velocity (bullets, enemies).
        for (RigidBody* b : bodies_) {
            if (b->velocity == Vec3{} || !b->object().visible()) continue;
            Transform& t = b->object().transform();
            t.setPosition(t.position() + b->velocity * float(dt));
        }
        sync(true);
        contacts(now_);
        // Leavings first, then enterings, each in scene order of the trigger, then the other.
        changedContacts_.clear();
        std::set_difference(touching_.begin(), touching_.end(), now_.begin(), now_.end(),
                            std::back_inserter(changedContacts_));
        for (const Contact& c : changedContacts_) out.push_back({c.trigger, c.other, false});
        changedContacts_.clear();
        std::set_difference(now_.begin(), now_.end(), touching_.begin(), touching_.end(),
                            std::back_inserter(changedContacts_));
        for (const Contact& c : changedContacts_) out.push_back({c.trigger, c.other, true});
        touching_.swap(now_);
    }

private:
    //----------------------------------------------------------------------------------------------
    // [SECTION] Taking in colliders and finding their pairs
    //----------------------------------------------------------------------------------------------

    /// Adds the colliders and bodies of objects not seen yet (all of them at load). Objects are
    /// numbered in the order they were made, so the new ones are those numbered from the first
    /// number not seen yet, at the end of the list.
    void scan() {
        const auto& objs = scene_->objects();
        size_t first = objs.size();
        while (first > 0 && objs[first - 1]->index() >= nextIndex_) --first;
        const size_t firstEntry = entries_.size();
        {
            // Bullet would look for the pairs of every collider as it joins, against everything
            // in the world; findPairs looks once the new ones are all in, and only where a pair
            // can be.
            Deferred deferred(broadphase_);
            for (size_t i = first; i < objs.size(); ++i) {
                GameObject& o = *objs[i];
                const auto& comps = o.components();
                std::optional<bool> moves;  // the same for every collider of the object
                for (size_t ci = 0; ci < comps.size(); ++ci) {
                    if (auto* b = dynamic_cast<RigidBody*>(comps[ci].get())) bodies_.push_back(b);
                    auto* c = dynamic_cast<Collider*>(comps[ci].get());
                    if (!c) continue;
                    checkCollider(*scene_, *c);
                    if (!moves) moves = movesItself(o);
                    add(*c, int(ci), *moves);
                }
            }
        }
        findPairs(firstEntry);
        if (!objs.empty()) nextIndex_ = std::max(nextIndex_, objs.back()->index() + 1);
    }

    /// While it lives, colliders join the broadphase without looking for what they overlap.
    struct Deferred {
        explicit Deferred(btDbvtBroadphase& b) : broadphase(b) { broadphase.m_deferedcollide = true; }
        ~Deferred() { broadphase.m_deferedcollide = false; }
        btDbvtBroadphase& broadphase;
    };

    /// Finds the pairs of the colliders that joined from `first` on, as Bullet would have found
    /// them one by one as they joined. Two colliders that never move never pair (maskOf), so a
    /// still collider looks only when moving ones may be in the world already; moving ones look
    /// against everything. A still collider looking costs every other it overlaps (walls and
    /// floors sharing their edges, a pile of crates): at load, when every collider looked, that
    /// grew with the square of their number.
    void findPairs(size_t first) {
        struct Pairs : btBroadphaseAabbCallback {
            btOverlappingPairCache* cache = nullptr;
            btBroadphaseProxy* proxy = nullptr;
            bool process(const btBroadphaseProxy* other) override {
                // The cache drops pairs the filter groups refuse, and keeps each pair once.
                if (other != proxy) cache->addOverlappingPair(proxy, const_cast<btBroadphaseProxy*>(other));
                return true;
            }
        } pairs;
        pairs.cache = broadphase_.getOverlappingPairCache();
        const bool stillsLook = movers_;
        for (size_t i = first; i < entries_.size(); ++i) {
            btBroadphaseProxy* proxy = entries_[i].body->getBroadphaseHandle();
            const bool moves = proxy->m_collisionFilterGroup & (kMoving | kMovingTrigger);
            movers_ = movers_ || moves;
            if (!moves && !stillsLook) continue;
            pairs.proxy = proxy;
            broadphase_.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, pairs);
        }
    }

    void add(Collider& c, int componentIndex, bool moves) {
        Entry e;
        e.collider = &c;
        e.objectIndex = c.object().index();
        e.componentIndex = componentIndex;
        e.key = keyOf(c);
        e.shape = makeShape(e.key);
        e.body = std::make_unique<btCollisionObject>();
        e.body->setCollisionShape(e.shape.get());
        c.object().transform().worldPose(e.position, e.rotation);
        e.center = c.center();
        e.body->setWorldTransform(poseFrom(e.position, e.rotation, e.key.scale, e.center));
        e.body->setUserIndex(int(entries_.size()));
        e.trigger = c.isTrigger();
        e.changedAt = ++changes_;
        join(e, moves);
        const size_t slot = c.object().id().slot;
        if (slot >= bySlot_.size()) bySlot_.resize(slot + 1);
        bySlot_[slot].push_back(uint32_t(entries_.size()));
        entries_.push_back(std::move(e));
    }

    /// Puts the Bullet object into the world in the filter group of what its collider is.
    void join(Entry& e, bool moves) {
        const Collider& c = *e.collider;
        int group = c.isTrigger() ? (moves ? kMovingTrigger : kTrigger) : (moves ? kMoving : kStatic);
        e.body->setCollisionFlags(moves ? btCollisionObject::CF_KINEMATIC_OBJECT
                                        : btCollisionObject::CF_STATIC_OBJECT);
        world_.addCollisionObject(e.body.get(), group, maskOf(group));
    }

    static btTransform poseFrom(Vec3 p, Quat q, Vec3 scale, Vec3 center) {
        Vec3 offset{center.x * scale.x, center.y * scale.y, center.z * scale.z};
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), bt(p + q.rotate(offset)));
    }

    /// Puts the entries of the colliders on `moved` and below it into the list to bring up to date.
    void markBelow(GameObject& moved) {
        stack_.assign(1, &moved);
        while (!stack_.empty()) {
            GameObject* o = stack_.back();
            stack_.pop_back();
            if (const size_t slot = o->id().slot; slot < bySlot_.size()) {
                for (uint32_t i : bySlot_[slot]) {
                    if (entries_[i].dirty) continue;
                    entries_[i].dirty = true;
                    dirty_.push_back(i);
                }
            }
            stack_.insert(stack_.end(), o->children().begin(), o->children().end());
        }
    }

    //----------------------------------------------------------------------------------------------
    // [SECTION] Following what moved
    //----------------------------------------------------------------------------------------------

    /// Brings the Bullet objects of moved colliders to their current poses and sizes (trigger
    /// volumes too, or only the solid colliders that rays can hit; moved triggers then wait for
    /// the next call that wants them). Only the objects that changed get their bounding boxes
    /// refreshed.
    void sync(bool triggers) {
        scan();
        scene_->takeMoved(moved_);
        for (GameObject* o : moved_) markBelow(*o);
        if (dirty_.empty()) return;
        // In list order, as when every collider was looked at: Bullet's tree of bounding boxes
        // takes the same updates in the same order.
        std::sort(dirty_.begin(), dirty_.end());
        ++poseStamp_;
        size_t waiting = 0;
        for (uint32_t i : dirty_) {
            Entry& e = entries_[i];
            if (e.trigger && e.collider->isTrigger() && !triggers) {
                dirty_[waiting++] = i;
                continue;
            }
            e.dirty = false;
            update(e);
        }
        dirty_.resize(waiting);
    }

    /// Brings one Bullet object to its collider's filter group, shape and pose.
    void update(Entry& e) {
        if (e.trigger != e.collider->isTrigger()) {  // a script made a trigger solid, or back
            world_.removeCollisionObject(e.body.get());
            e.trigger = e.collider->isTrigger();
            join(e, movesItself(e.collider->object()));
        }
        bool changed = false;
        ShapeKey k = keyOf(*e.collider);
        if (!(k == e.key)) {
            checkCollider(*scene_, *e.collider);
            e.key = k;
            e.shape = makeShape(k);
            e.body->setCollisionShape(e.shape.get());
            changed = true;
        }
        // Nearly nothing moves in a frame: the Bullet pose is made again only when what it
        // is made from changed.
        Vec3 p;
        Quat q;
        worldPose(e.collider->object(), p, q);
        if (changed || !(p == e.position) || !(q == e.rotation) || !(e.collider->center() == e.center)) {
            e.position = p;
            e.rotation = q;
            e.center = e.collider->center();
            btTransform pose = poseFrom(p, q, k.scale, e.center);
            if (!(pose == e.body->getWorldTransform())) {
                e.body->setWorldTransform(pose);
                changed = true;
            }
        }
        if (changed) {
            world_.updateSingleAabb(e.body.get());
            e.changedAt = ++changes_;
        }
    }

    /// An object's world pose as Transform::worldPose gives it (the same arithmetic), with the
    /// poses of parents kept for the rest of this sync: colliders often share their parents.
    void worldPose(const GameObject& o, Vec3& position, Quat& rotation) {
        const GameObject* parent = o.parent();
        const Transform& t = o.transform();
        if (!parent) {
            position = t.localPosition();
            rotation = t.localRotation();
            return;
        }
        const size_t slot = parent->id().slot;
        if (slot >= parentPoses_.size()) parentPoses_.resize(slot + 1);
        if (parentPoses_[slot].stamp != poseStamp_) {
            Vec3 pp;
            Quat pq;
            worldPose(*parent, pp, pq);
            parentPoses_[slot] = {poseStamp_, pp, pq};  // looked up again: the walk may have grown the list
        }
        const ParentPose& pose = parentPoses_[slot];
        const Transform& pt = parent->transform();
        const Vec3& lp = t.localPosition();
        const Vec3& ps = pt.localScale();
        Vec3 scaled{lp.x * ps.x, lp.y * ps.y, lp.z * ps.z};
        position = pose.position + pose.rotation.rotate(scaled);
        rotation = pose.rotation * t.localRotation();
    }

    //----------------------------------------------------------------------------------------------
    // [SECTION] Trigger contacts
    //----------------------------------------------------------------------------------------------

    /// Whether `inner` surely overlaps the box `outer`: its centre, which is a point of it (every
    /// shape here, box, sphere or capsule, is centred on its pose), lies inside the box with room
    /// to spare. The character walking in a zone is such a pair nearly every frame; Bullet's
    /// contact test would work out how deep it is (its costliest part) only to say that they touch.
    static bool centreInside(const btCollisionObject& inner, const btCollisionObject& outer) {
        const auto* box = dynamic_cast<const btBoxShape*>(outer.getCollisionShape());
        if (!box) return false;
        constexpr btScalar kRoom = 1e-3f;
        const btVector3 half = box->getHalfExtentsWithMargin() - btVector3(kRoom, kRoom, kRoom);
        const btVector3 l = outer.getWorldTransform().invXform(inner.getWorldTransform().getOrigin());
        return btFabs(l.x()) < half.x() && btFabs(l.y()) < half.y() && btFabs(l.z()) < half.z();
    }

    /// Which triggers touch which moving colliders now, sorted, into `now`. A pair whose two
    /// Bullet objects have not changed since it was last tested keeps that test's result: the
    /// test reads nothing else, and Bullet makes a fresh algorithm for every call.
    void contacts(std::vector<Contact>& now) {
        struct Touch : btCollisionWorld::ContactResultCallback {
            bool touching = false;
            btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                if (p.getDistance() <= 0) touching = true;
                return 0;
            }
        };
        broadphase_.calculateOverlappingPairs(&dispatcher_);
        btBroadphasePairArray& pairs = broadphase_.getOverlappingPairCache()->getOverlappingPairArray();
        now.clear();
        testedNext_.clear();
        for (int i = 0; i < pairs.size(); ++i) {
            auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            const Entry* ea = &entries_[size_t(a->getUserIndex())];
            const Entry* eb = &entries_[size_t(b->getUserIndex())];
            // The trigger is the first of the pair; of two triggers, the one earlier in scene
            // order (each side hears of the other either way).
            if (!ea->collider->isTrigger() ||
                (eb->collider->isTrigger() && std::tie(eb->objectIndex, eb->componentIndex) <
                                                  std::tie(ea->objectIndex, ea->componentIndex)))
                std::swap(ea, eb);
            // A pair counts only while both colliders are enabled and both objects are active.
            if (!ea->collider->isTrigger() || !ea->live() || !eb->live()) continue;
            const Tested key{ea->body.get(), eb->body.get()};
            auto last = std::lower_bound(tested_.begin(), tested_.end(), key);
            if (last != tested_.end() && last->same(key) && ea->changedAt <= last->at &&
                eb->changedAt <= last->at) {
                testedNext_.push_back(*last);
            } else {
                // A point of one inside the other: they touch, without Bullet's test.
                bool touching = centreInside(*eb->body, *ea->body) || centreInside(*ea->body, *eb->body);
                if (!touching) {
                    Touch t;
                    world_.contactPairTest(ea->body.get(), eb->body.get(), t);
                    touching = t.touching;
                }
                testedNext_.push_back({key.a, key.b, changes_, touching});
            }
            if (!testedNext_.back().touching) continue;
            now.push_back({ea->objectIndex, ea->componentIndex, eb->objectIndex, eb->componentIndex,
                           ea->collider, eb->collider});
        }
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());
        // Only the pairs of this step are kept: the list never outgrows the overlapping pairs.
        std::sort(testedNext_.begin(), testedNext_.end());
        tested_.swap(testedNext_);
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;

    Scene* scene_ = nullptr;
    std::vector<Entry> entries_;
    std::vector<std::vector<uint32_t>> bySlot_;  ///< the entries of each object, by its object's slot
    std::vector<uint32_t> dirty_;                ///< entries whose object (or a parent) moved
    std::vector<GameObject*> moved_;             ///< what the scene noted as moved, taken each sync
    std::vector<GameObject*> stack_;             ///< markBelow's walk, kept to spare allocations
    std::vector<RigidBody*> bodies_;
    std::vector<Contact> touching_;               ///< the pairs touching at the last step, sorted
    std::vector<Contact> now_, changedContacts_;  ///< step's lists, kept to spare allocations
    /// A pair's last contact test: the trigger's Bullet object, the other's, the change count
    /// then, and whether they touched. Sorted by the two objects.
    struct Tested {
        const btCollisionObject* a = nullptr;
        const btCollisionObject* b = nullptr;
        uint64_t at = 0;
        bool touching = false;
        bool same(const Tested& o) const { return a == o.a && b == o.b; }
        bool operator<(const Tested& o) const {
            return std::less<>()(a, o.a) || (a == o.a && std::less<>()(b, o.b));
        }
    };
    std::vector<Tested> tested_, testedNext_;
    uint64_t changes_ = 0;  ///< counts every change of a Bullet object (see Entry::changedAt)
    int nextIndex_ = 0;     ///< the first object number not seen yet
    bool movers_ = false;   ///< a moving collider has joined since the build
    /// Parents' world poses, by their object's slot, valid while `stamp` is this sync's.
    struct ParentPose {
        uint64_t stamp = 0;
        Vec3 position;
        Quat rotation;
    };
    std::vector<ParentPose> parentPoses_;
    uint64_t poseStamp_ = 0;
};

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Making the service
//--------------------------------------------------------------------------------------------------

std::unique_ptr<Physics> makeBulletPhysics() {
    return std::make_unique<BulletPhysics>();
}

btCollisionWorld* bulletWorldOf(Physics& physics) {
    auto* bullet = dynamic_cast<BulletPhysics*>(&physics);
    return bullet ? &bullet->world() : nullptr;
}

}  // namespace engine
