// The Bullet physics of a scene: tap rays, trigger volumes and kinematic bodies.
//
// Index of this file:
//   [SECTION] Tap rays
//   [SECTION] Trigger volumes
//   [SECTION] Bad colliders
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/internal/error.h"
#include "tests/support/fixture.h"
#include "world_fixture.h"

namespace {

using engine::Collider;
using engine::GameObject;
using engine::Ray;
using engine::Vec3;

/// Trigger events as text: "-zoneA:mover" for a leaving, "+zoneA:mover" for an entering.
std::string describe(const std::vector<engine::TriggerEvent>& events) {
    std::string s;
    for (const auto& e : events) {
        if (!s.empty()) s += ' ';
        s += (e.enter ? "+" : "-") + e.trigger->object().name() + ":" + e.other->object().name();
    }
    return s;
}

std::string step(test::WorldScene& w, double dt = 1.0 / 60) {
    std::vector<engine::TriggerEvent> events;
    w.physics().step(dt, events);
    return describe(events);
}

/// A moving thing: a sphere of radius 0.5 on a kinematic body.
GameObject& mover(test::WorldScene& w, const std::string& name, Vec3 at) {
    GameObject& o = w.object(name, at);
    w.sphere(o, 0.5f);
    o.add(std::make_unique<engine::RigidBody>());
    return o;
}

/// A trigger volume of 2 x 2 x 2.
GameObject& zone(test::WorldScene& w, const std::string& name, Vec3 at) {
    GameObject& o = w.object(name, at);
    w.box(o, {2, 2, 2}, true);
    return o;
}

/// A still solid box of 2 x 2 x 2 where the movers of the tests start.
void crate(test::WorldScene& w, const char* name) {
    w.box(w.object(name, {0.5f, 0, 0}), {2, 2, 2});
}

struct Physics : ::testing::Test {
    test::WorldScene w;
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Tap rays
//--------------------------------------------------------------------------------------------------

TEST(PhysicsRays, StopAtTheNearestSolidColliderOnly) {
    // A wall at z = 10 behind one thing at z = 4; the ray starts at z = 0 looking along +z.
    struct Case {
        const char* what;
        std::function<void(test::WorldScene&, GameObject&)> make;
        const char* hit;
        float distance;
    };
    const Case cases[] = {
        {"box",
         [](auto& w, auto& o) {
             w.box(o, {2, 2, 2});
         },
         "thing", 3},
        {"scaled box",
         [](auto& w, auto& o) {
             w.box(o, {1, 1, 1});
             o.transform().setLocalScale({2, 2, 2});
         },
         "thing", 3},
        {"sphere", [](auto& w, auto& o) { w.sphere(o, 1.5f); }, "thing", 2.5f},
        {"box off its center",
         [](auto& w, auto& o) {
             w.box(o, {2, 2, 2}).setCenter({0, 0, -1});
         },
         "thing", 2},
        {"capsule lying along z",
         [](auto& w, auto& o) {
             auto& c = w.sphere(o, 0.5f);
             c.setShape(engine::ColliderShape::Capsule);
             c.setHeight(4);
             o.transform().setLocalRotation(engine::Quat::euler(90, 0, 0));
         },
         "thing", 2},
        {"child of a moved parent",
         [](auto& w, auto& o) {
             GameObject& parent = w.object("parent", {0, 0, -2});
             o.setParent(&parent);
             o.transform().setLocalPosition({0, 0, 4});
             w.box(o, {2, 2, 2});
         },
         "thing", 1},
        {"box turned 45 degrees, met on its edge",
         [](auto& w, auto& o) {
             w.box(o, {2, 2, 2});
             o.transform().setRotation(engine::Quat::euler(0, 45, 0));
         },
         "thing", 4 - std::sqrt(2.0f)},
        {"capsule standing, met on its side",
         [](auto& w, auto& o) {
             auto& c = w.sphere(o, 0.5f);
             c.setShape(engine::ColliderShape::Capsule);
             c.setHeight(4);
         },
         "thing", 3.5f},
        {"capsule standing, met on its top cap off its centre",
         [](auto& w, auto& o) {
             auto& c = w.sphere(o, 0.5f);
             c.setShape(engine::ColliderShape::Capsule);
             c.setHeight(4);
             c.setCenter({0, -1.8f, 0});  // the cap's centre 0.3 below the ray
         },
         "thing", 3.6f},
        {"box the ray starts in: it goes on out of it",
         [](auto& w, auto& o) {
             w.box(o, {10, 10, 10});
         },
         "wall", 9.5f},
        {"box a centimetre beside the ray",
         [](auto& w, auto& o) {
             o.transform().setPosition({1.01f, 0, 4});
             w.box(o, {2, 2, 2});
         },
         "wall", 9.5f},
        {"trigger",
         [](auto& w, auto& o) {
             w.box(o, {2, 2, 2}, true);
         },
         "wall", 9.5f},
        {"disabled collider",
         [](auto& w, auto& o) {
             w.box(o, {2, 2, 2}).enabled = false;
         },
         "wall", 9.5f},
        {"collider taps pass through",
         [](auto& w, auto& o) {
             w.box(o, {2, 2, 2}).raycastTarget = false;
         },
         "wall", 9.5f},
        {"inactive object",
         [](auto& w, auto& o) {
             w.box(o, {2, 2, 2});
             o.setActive(false);
         },
         "wall", 9.5f},
        {"inactive parent",
         [](auto& w, auto& o) {
             GameObject& parent = w.object("parent");
             o.setParent(&parent);
             w.box(o, {2, 2, 2});
             parent.setActive(false);
         },
         "wall", 9.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WorldScene w;
        w.box(w.object("wall", {0, 0, 10}), {20, 20, 1});
        c.make(w, w.object("thing", {0, 0, 4}));
        w.build();
        auto hit = w.physics().raycast(Ray{{0, 0, 0}, {0, 0, 1}});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object->name(), c.hit);
        EXPECT_EQ(hit->collider, hit->object->get<Collider>());
        EXPECT_NEAR(hit->distance, c.distance, 1e-2);
        EXPECT_NEAR(hit->point.z, c.distance, 1e-2);
    }
}

TEST_F(Physics, RayMissesWhenNothingSolidIsAhead) {
    w.box(w.object("wall", {0, 0, 10}), {2, 2, 1});
    w.build();
    EXPECT_FALSE(w.physics().raycast(Ray{{0, 0, 0}, {0, 0, -1}}));
    EXPECT_FALSE(w.physics().raycast(Ray{{0, 5, 0}, {0, 0, 1}}));
    // Far away is still hit: a ray has no length limit that a town could reach.
    EXPECT_TRUE(w.physics().raycast(Ray{{0, 0, -3000}, {0, 0, 1}}));
}

TEST_F(Physics, RayFollowsWhatMovedOrWasSwitchedAfterTheLoad) {
    GameObject& wall = w.object("wall", {0, 0, 10});
    Collider& c = w.box(wall, {2, 2, 1});
    w.build();
    const Ray ahead{{0, 0, 0}, {0, 0, 1}};
    wall.transform().setPosition({0, 0, 20});
    ASSERT_TRUE(w.physics().raycast(ahead));
    EXPECT_NEAR(w.physics().raycast(ahead)->distance, 19.5f, 1e-2);
    c.setSize({2, 2, 5});  // resized by a script
    EXPECT_NEAR(w.physics().raycast(ahead)->distance, 17.5f, 1e-2);
    c.setCenter({0, 0, -3});  // the box moved on its object, the object where it was
    EXPECT_NEAR(w.physics().raycast(ahead)->distance, 14.5f, 1e-2);
    c.enabled = false;
    EXPECT_FALSE(w.physics().raycast(ahead));
    c.enabled = true;
    EXPECT_TRUE(w.physics().raycast(ahead));
    // An object added while the scene runs is hit from then on.
    w.box(w.object("late", {0, 0, 5}), {2, 2, 2});
    EXPECT_EQ(w.physics().raycast(ahead)->object->name(), "late");
}

TEST_F(Physics, RayFollowsAColliderWhoseParentAloneMoved) {
    // Two crates on one cart: only the cart is moved, by a script, between rays.
    GameObject& cart = w.object("cart", {0, 0, 10});
    w.box(w.object("crate", {0, 0, 10}, &cart), {2, 2, 1});
    w.box(w.object("crate2", {4, 0, 10}, &cart), {2, 2, 1});
    w.build();
    const Ray ahead{{0, 0, 0}, {0, 0, 1}}, beside{{4, 0, 0}, {0, 0, 1}};
    EXPECT_NEAR(w.physics().raycast(ahead)->distance, 9.5f, 1e-2);
    cart.transform().setPosition({0, 0, 20});
    EXPECT_NEAR(w.physics().raycast(ahead)->distance, 19.5f, 1e-2);
    EXPECT_NEAR(w.physics().raycast(beside)->distance, 19.5f, 1e-2);
    cart.transform().setPosition({0, 0, 30});
    EXPECT_NEAR(w.physics().raycast(beside)->distance, 29.5f, 1e-2);
}

TEST_F(Physics, CollidersKeepFollowingTheirObjectAfterAnotherObjectIsRemoved) {
    // Removing an object's colliders hands their places in the physics to the last ones: those
    // must still follow their object, whether it moved just before the removal or after it.
    GameObject& first = w.object("first", {30, 0, 10});
    w.box(first, {2, 2, 1});
    w.box(first, {2, 2, 1});
    GameObject& last = w.object("last", {20, 0, 10});
    Collider& back = w.box(last, {2, 2, 1});
    Collider& front = w.box(last, {2, 2, 1});
    front.setCenter({0, 0, -3});
    w.build();
    const Ray ahead{{0, 0, 0}, {0, 0, 1}};
    auto distance = [&](const Collider& c) {
        auto hit = w.physics().raycast(ahead);
        return hit && hit->collider == &c ? hit->distance : -1.0f;
    };
    last.transform().setPosition({0, 0, 10});  // not read yet when the removal comes
    w.physics().remove(first);
    EXPECT_NEAR(distance(front), 6.5f, 1e-2);
    last.transform().setPosition({0, 0, 20});
    EXPECT_NEAR(distance(front), 16.5f, 1e-2);
    front.enabled = false;
    EXPECT_NEAR(distance(back), 19.5f, 1e-2);
}

TEST_F(Physics, AZoneMovedBeforeAnotherObjectIsRemovedIsStillReadAtTheStep) {
    // A ray reads the solid colliders that moved and leaves the moved trigger volumes for the
    // step; the removal in between hands the waiting zone's place to another.
    GameObject& first = zone(w, "first", {30, 0, 0});
    mover(w, "ball", {0, 0, 0});
    GameObject& last = zone(w, "last", {20, 0, 0});
    w.build();
    EXPECT_EQ(step(w), "");
    last.transform().setPosition({0.5f, 0, 0});
    w.physics().raycast(Ray{{0, 10, 0}, {0, -1, 0}});
    w.physics().remove(first);
    EXPECT_EQ(step(w), "+last:ball");
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Trigger volumes
//--------------------------------------------------------------------------------------------------

TEST(PhysicsChanges, EveryWayOfMovingOrReshapingAColliderIsSeenByTheNextQuery) {
    // Only what the scene noted as moved is read again: each setter, a parent's, a new parent
    // and each collider field must note it. A ball (radius 0.5) on a cart at the origin; a zone
    // of 2 x 2 x 2 at the origin; a ray straight down onto the origin; one step and one ray
    // before the change, so that everything has been read once.
    using engine::Quat;
    struct Case {
        const char* what;
        Vec3 start;  ///< the ball, on the cart
        std::function<void(GameObject& ball, GameObject& cart, GameObject& zone)> change;
        const char* events;
        const char* rayHits;  ///< "" for nothing
        Vec3 cartAt{};
    };
    const Case cases[] = {
        {"local position",
         {5, 0, 0},
         [](auto& b, auto&, auto&) {
             b.transform().setLocalPosition({0.5f, 0, 0});
         },
         "+zone:ball",
         "ball"},
        {"world position",
         {5, 0, 0},
         [](auto& b, auto&, auto&) {
             b.transform().setPosition({0.5f, 0, 0});
         },
         "+zone:ball",
         "ball"},
        {"moved along its own axis",
         {5, 0, 0},
         [](auto& b, auto&, auto&) {
             b.transform().moveAlong({-1, 0, 0}, 4.5f);
         },
         "+zone:ball",
         "ball"},
        {"own scale",
         {2.2f, 0, 0},
         [](auto& b, auto&, auto&) {
             b.transform().setLocalScale({3, 3, 3});
         },
         "+zone:ball",
         ""},
        {"parent moved",
         {5, 0, 0},
         [](auto&, auto& c, auto&) {
             c.transform().setLocalPosition({-4.5f, 0, 0});
         },
         "+zone:ball",
         "ball"},
        {"parent scaled",
         {5, 0, 0},
         [](auto&, auto& c, auto&) {
             c.transform().setLocalScale({0.1f, 0.1f, 0.1f});
         },
         "+zone:ball",
         ""},
        {"parent turned (local rotation)",
         {0, 0, 5},
         [](auto&, auto& c, auto&) { c.transform().setLocalRotation(Quat::euler(0, -90, 0)); },
         "+zone:ball",
         "ball",
         {5, 0, 0}},
        {"parent turned (world rotation)",
         {0, 0, 5},
         [](auto&, auto& c, auto&) { c.transform().setRotation(Quat::euler(0, -90, 0)); },
         "+zone:ball",
         "ball",
         {5, 0, 0}},
        {"a new parent (the zone), its local place kept",
         {0.3f, 0, 0},
         [](auto& b, auto&, auto& z) { b.setParent(&z); },
         "+zone:ball",
         "ball",
         {5, 0, 0}},
        {"collider moved on its object",
         {5, 0, 0},
         [](auto& b, auto&, auto&) {
             b.template get<Collider>()->setCenter({-4.5f, 0, 0});
         },
         "+zone:ball",
         "ball"},
        {"collider grown",
         {5, 0, 0},
         [](auto& b, auto&, auto&) { b.template get<Collider>()->setRadius(5); },
         "+zone:ball",
         "ball"},
        {"collider made a box",
         {1.3f, 0, 0},
         [](auto& b, auto&, auto&) {
             b.template get<Collider>()->setSize({1, 1, 1});
             b.template get<Collider>()->setShape(engine::ColliderShape::Box);
         },
         "",
         ""},
        // Near the zone's corner, their bounds already overlapping but not touching yet: the
        // pair was tested before the change, and that result must not be kept.
        {"nudged while the bounds overlap",
         {1.4f, 1.4f, 0},
         [](auto& b, auto&, auto&) {
             b.transform().setLocalPosition({1.3f, 1.3f, 0});
         },
         "+zone:ball",
         ""},
        {"zone nudged while the bounds overlap",
         {1.4f, 1.4f, 0},
         [](auto&, auto&, auto& z) {
             z.transform().setPosition({0.1f, 0.1f, 0});
         },
         "+zone:ball",
         ""},
        {"grown a little while the bounds overlap",
         {1.4f, 1.4f, 0},
         [](auto& b, auto&, auto&) { b.template get<Collider>()->setRadius(0.6f); },
         "+zone:ball",
         ""},
        {"zone made solid",
         {0.5f, 0, 0},
         [](auto&, auto&, auto& z) { z.template get<Collider>()->setTrigger(false); },
         "-zone:ball",
         "zone"},
        {"zone resized",
         {2.5f, 0, 0},
         [](auto&, auto&, auto& z) {
             z.template get<Collider>()->setSize({6, 2, 2});
         },
         "+zone:ball",
         ""},
        {"zone moved (after a ray that leaves triggers for the step)",
         {5, 0, 0},
         [](auto&, auto&, auto& z) {
             z.transform().setPosition({4, 0, 0});
         },
         "+zone:ball",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WorldScene w;
        GameObject& z = zone(w, "zone", {0, 0, 0});
        GameObject& cart = w.object("cart", c.cartAt);
        GameObject& ball = mover(w, "ball", {});
        ball.setParent(&cart);
        ball.transform().setLocalPosition(c.start);
        w.build();
        const Ray down{{0, 10, 0}, {0, -1, 0}};
        const bool inside = length(ball.transform().position()) < 1.5f;
        EXPECT_EQ(step(w), inside ? "+zone:ball" : "");
        auto hit = w.physics().raycast(down);
        c.change(ball, cart, z);
        hit = w.physics().raycast(down);
        EXPECT_EQ(hit ? hit->object->name() : "", c.rayHits);
        EXPECT_EQ(step(w), c.events);
    }
}

TEST_F(Physics, LeavingsComeBeforeEnteringsEachInSceneOrder) {
    GameObject& a = zone(w, "zoneA", {0, 0, 0});
    zone(w, "zoneB", {10, 0, 0});
    GameObject& m1 = mover(w, "m1", {0, 0, 0});
    GameObject& m2 = mover(w, "m2", {10, 0, 0});
    mover(w, "m3", {50, 0, 0});
    w.build();
    EXPECT_EQ(step(w), "+zoneA:m1 +zoneB:m2");
    EXPECT_EQ(step(w), "");
    // The two swap places in one step; the order is the scene order, not the order of moving.
    m2.transform().setPosition({0, 0, 0.5f});
    m1.transform().setPosition({10, 0, 0});
    EXPECT_EQ(step(w), "-zoneA:m1 -zoneB:m2 +zoneA:m2 +zoneB:m1");
    // A zone moved by a script: it loses one mover and gains the other, which is now in both.
    a.transform().setPosition({9, 0, 0});
    EXPECT_EQ(step(w), "-zoneA:m2 +zoneA:m1");
    EXPECT_EQ(step(w), "");
}

TEST_F(Physics, BodiesMoveByTheirVelocityIntoZones) {
    zone(w, "zone", {5, 0, 0});
    GameObject& m = mover(w, "bullet", {0, 0, 0});
    m.get<engine::RigidBody>()->velocity = {10, 0, 0};
    w.build();
    EXPECT_EQ(step(w, 0.1), "");
    EXPECT_NEAR(m.transform().position().x, 1.0f, 1e-5);
    // The sphere (radius 0.5) touches the zone (from x = 4) once its center passes 3.5.
    std::string events;
    for (int i = 0; i < 3; ++i) events += step(w, 0.1);
    EXPECT_EQ(events, "+zone:bullet");
    EXPECT_NEAR(m.transform().position().x, 4.0f, 1e-4);
}

TEST_F(Physics, OnlyThingsThatMoveThemselvesAreReported) {
    zone(w, "zone", {0, 0, 0});
    w.box(w.object("groundUnder", {0, -1, 0}), {20, 0.2f, 20});     // static: the ground
    w.box(w.object("anotherZone", {0.5f, 0, 0}), {2, 2, 2}, true);  // trigger vs trigger
    GameObject& carried = w.object("carried", {0, 0, 0}, &w.object("cart", {0, 0, 0}));
    w.sphere(carried, 0.5f);
    carried.parent()->add(std::make_unique<engine::RigidBody>());  // moved by its parent's body
    w.build();
    EXPECT_EQ(step(w), "+zone:carried +anotherZone:carried");
}

TEST(PhysicsTriggers, ContactsAreReportedWhenOneSideIsATriggerAndOneMoves) {
    // What touches what, by kind: a trigger volume of a body (a bullet, an enemy, the ship),
    // a still trigger (a town zone), a solid body, a still solid (a limit, the ground).
    struct Case {
        const char* what;
        bool aTrigger, aMoves, bTrigger, bMoves;
        const char* events;
    };
    const Case cases[] = {
        {"moving trigger, still solid", true, true, false, false, "+a:b"},
        {"moving trigger, still trigger", true, true, true, false, "+a:b"},
        {"two moving triggers: one report, the earlier first", true, true, true, true, "+a:b"},
        {"moving trigger, moving solid", true, true, false, true, "+a:b"},
        {"still trigger, moving solid", true, false, false, true, "+a:b"},
        {"two still triggers", true, false, true, false, ""},
        {"still trigger, still solid", true, false, false, false, ""},
        {"two solids", false, true, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WorldScene w;
        auto make = [&](const char* name, float x, bool trigger, bool moves) {
            GameObject& o = w.object(name, {x, 0, 0});
            w.box(o, {1, 1, 1}, trigger);
            if (moves) o.add(std::make_unique<engine::RigidBody>());
        };
        make("a", 0, c.aTrigger, c.aMoves);
        make("b", 0.5f, c.bTrigger, c.bMoves);
        w.build();
        EXPECT_EQ(step(w), c.events);
    }
}

TEST(PhysicsTriggers, PairsAreFoundWhicheverSideJoinedTheWorldFirst) {
    // The world finds what a new collider overlaps once a whole batch has joined (all of a load,
    // or what was added since the last step), and only from where a pair can be: each case
    // is one order of joining in which the zone and the mover start overlapping.
    struct Case {
        const char* what;
        std::function<void(test::WorldScene&)> atLoad, later;
        const char* events;
    };
    const Case cases[] = {
        {"at the load, the mover first",
         [](auto& w) {
             mover(w, "m", {0.5f, 0, 0});
             zone(w, "z", {0, 0, 0});
         },
         nullptr, "+z:m"},
        {"at the load, the zone first",
         [](auto& w) {
             zone(w, "z", {0, 0, 0});
             mover(w, "m", {0.5f, 0, 0});
         },
         nullptr, "+z:m"},
        {"a zone added after the load, round a mover standing still",
         [](auto& w) {
             mover(w, "m", {0.5f, 0, 0});
         },
         [](auto& w) {
             zone(w, "z", {0, 0, 0});
         },
         "+z:m"},
        {"a mover added after the load, into a zone",
         [](auto& w) {
             zone(w, "z", {0, 0, 0});
         },
         [](auto& w) {
             mover(w, "m", {0.5f, 0, 0});
         },
         "+z:m"},
        {"both added after a load with nothing moving, among still crates",
         [](auto& w) {
             crate(w, "c1");
             crate(w, "c2");
         },
         [](auto& w) {
             zone(w, "z", {0, 0, 0});
             crate(w, "c3");
             mover(w, "m", {0.5f, 0, 0});
         },
         "+z:m"},
        {"two zones on one object whose body comes after them",
         [](auto& w) {
             GameObject& o = w.object("m", {0.5f, 0, 0});
             w.box(o, {1, 1, 1}, true).setCenter({-1, 0, 0});  // one at each end of the crate
             w.box(o, {1, 1, 1}, true).setCenter({1, 0, 0});
             o.add(std::make_unique<engine::RigidBody>());
             crate(w, "c");
         },
         nullptr, "+m:c +m:c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WorldScene w;
        c.atLoad(w);
        w.build();
        if (c.later) {
            EXPECT_EQ(step(w), "");
            c.later(w);
        }
        EXPECT_EQ(step(w), c.events);
        EXPECT_EQ(step(w), "");
    }
}

TEST_F(Physics, ARemovedObjectLeavesWithoutAReport) {
    zone(w, "zone", {0, 0, 0});
    GameObject& m = mover(w, "enemy", {0.5f, 0, 0});
    w.build();
    EXPECT_EQ(step(w), "+zone:enemy");
    w.physics().remove(m);
    m.setActive(false);  // would be a leaving, were it still known
    EXPECT_EQ(step(w), "");
    // Added after the load and moved into the zone: picked up at the next step.
    mover(w, "late", {0.5f, 0, 0});
    EXPECT_EQ(step(w), "+zone:late");
}

TEST(PhysicsTriggers, SwitchingOffEitherSideIsALeaving) {
    struct Case {
        const char* what;
        std::function<void(GameObject& zone, GameObject& mover, bool on)> set;
    };
    const Case cases[] = {
        {"mover's collider", [](auto&, auto& m, bool on) { m.template get<Collider>()->enabled = on; }},
        {"zone's collider", [](auto& z, auto&, bool on) { z.template get<Collider>()->enabled = on; }},
        {"mover's object", [](auto&, auto& m, bool on) { m.setActive(on); }},
        {"zone's parent", [](auto& z, auto&, bool on) { z.parent()->setActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WorldScene w;
        GameObject& z = zone(w, "zone", {0, 0, 0});
        z.setParent(&w.object("zones"));
        GameObject& m = mover(w, "mover", {0.5f, 0, 0});
        w.build();
        EXPECT_EQ(step(w), "+zone:mover");
        c.set(z, m, false);
        EXPECT_EQ(step(w), "-zone:mover");
        EXPECT_EQ(step(w), "");
        c.set(z, m, true);
        EXPECT_EQ(step(w), "+zone:mover");
    }
}

TEST_F(Physics, ADirectMoveLeavesTheOldZoneAndEntersTheNewOne) {
    w.ground("ground", 0, 0, 40, 40);
    zone(w, "zoneA", {-8, 1, 0});
    zone(w, "zoneB", {8, 1, 0});
    engine::NavAgent& player = w.walker("player", {-8, 0, 0});
    w.build();
    EXPECT_EQ(step(w), "+zoneA:player");
    // As the game puts the character down elsewhere: agent off, move, agent on.
    player.setEnabled(false);
    player.object().transform().setPosition({8, 0, 0});
    player.setEnabled(true);
    EXPECT_EQ(step(w), "-zoneA:player +zoneB:player");
}

TEST(PhysicsTriggers, AZoneHearsWhatStandsInItHoweverItLies) {
    // A walker whose centre is in a zone surely touches it, and the physics says so without
    // Bullet's contact test; these cases tell that short way from the test where they differ.
    using engine::Quat;
    struct Case {
        const char* what;
        Vec3 zoneSize;
        Quat zoneTurn;
        Vec3 zoneScale;  // of the zone's parent
        Vec3 at;         // where the walker stands (its centre is 0.9 above)
        bool touches;
    };
    const Case cases[] = {
        {"deep inside", {10, 4, 10}, {}, {1, 1, 1}, {0, 0, 0}, true},
        {"centre inside, feet below the zone's floor", {10, 1, 10}, {}, {1, 1, 1}, {0, 0, 0}, true},
        {"centre just inside a wall of the zone", {10, 4, 10}, {}, {1, 1, 1}, {4.9999f, 0, 0}, true},
        {"centre outside, the capsule reaching in", {10, 4, 10}, {}, {1, 1, 1}, {5.3f, 0, 0}, true},
        {"beside the zone", {10, 4, 10}, {}, {1, 1, 1}, {5.5f, 0, 0}, false},
        // A long zone turned by 45 degrees: its bounds still cover where it lay unturned, but
        // nothing stands in it there.
        {"inside the zone's unturned place only",
         {10, 4, 1},
         Quat::euler(0, 45, 0),
         {1, 1, 1},
         {4, 0, 0},
         false},
        {"inside the turned zone",
         {10, 4, 1},
         Quat::euler(0, 45, 0),
         {1, 1, 1},
         Quat::euler(0, 45, 0).rotate({4, 0, 0}),
         true},
        {"just beyond the turned zone's end",
         {10, 4, 1},
         Quat::euler(0, 45, 0),
         {1, 1, 1},
         Quat::euler(0, 45, 0).rotate({5.5f, 0, 0}),
         false},
        {"inside the zone's place before its parent grew it", {2, 4, 2}, {}, {4, 1, 4}, {3, 0, 3}, true},
        {"beyond the zone its parent shrank", {2, 4, 2}, {}, {0.25f, 1, 0.25f}, {0.9f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WorldScene w;
        GameObject& holder = w.object("holder", {0, 0, 0});
        holder.transform().setLocalScale(c.zoneScale);
        GameObject& z = w.object("zone", {0, 1, 0}, &holder);
        z.transform().setRotation(c.zoneTurn);
        w.box(z, c.zoneSize, true);
        w.walker("walker", c.at);
        w.build();
        EXPECT_EQ(step(w), c.touches ? "+zone:walker" : "");
    }
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Bad colliders
//--------------------------------------------------------------------------------------------------

TEST(PhysicsSceneFile, NegativeSizesNameTheFileObjectAndField) {
    struct Case {
        const char* collider;
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "BoxCollider", "size": [1, -2, 1]})",
         "scene0.json: object 'bad', component 'BoxCollider', field 'size': sizes must not be negative"},
        {R"({"type": "SphereCollider", "radius": -0.5})",
         "scene0.json: object 'bad', component 'SphereCollider', field 'radius': the radius must not be "
         "negative"},
        {R"({"type": "CapsuleCollider", "height": -1})",
         "scene0.json: object 'bad', component 'CapsuleCollider', field 'height': the height must not be "
         "negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collider);
        test::TempDir dir;
        dir.write("scene0.json",
                  std::string(R"({"objects": [{"name": "fine", "components": [{"type": "BoxCollider"}]},
            {"name": "bad", "components": [)") +
                      c.collider + "]}]}");
        engine::HeadlessBackend backend;
        engine::ScriptTypes types;
        engine::EngineConfig config;
        config.sceneDir = dir.path().string();
        config.physics = engine::makeBulletPhysics();
        engine::Engine e(backend, types, std::move(config));
        try {
            e.loadSceneNow(0);
            ADD_FAILURE() << "no error";
        } catch (const engine::SceneError& err) {
            std::string m = err.what();
            EXPECT_EQ(m.substr(m.find("scene0.json")), c.message);
            EXPECT_EQ(m.find(dir.path().string()), 0u);
        }
    }
}

}  // namespace
