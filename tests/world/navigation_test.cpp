// The Recast navigation of a scene: what the mesh is made of, and how agents walk on it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/internal/error.h"
#include "tests/support/fixture.h"
#include "world_fixture.h"

namespace {

using engine::GameObject;
using engine::NavAgent;
using engine::Transform;
using engine::Vec3;

// Height is left out, so a mesh point that differs from the reference only in y counts as distance
// 0.
float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

/// Distance, seen from above, from a point to the footprint of the 10 x 0.5 wall at the origin.
float fromWall(Vec3 p) {
    // The wall's half sizes are 5 and 0.25. Each axis counts only the part beyond them, so any
    // point over the footprint gives 0. For (6, 0, 1) the parts are 1 and 0.75, and the distance
    // is 1.25.
    float dx = std::max(0.0f, std::fabs(p.x) - 5), dz = std::max(0.0f, std::fabs(p.z) - 0.25f);
    return std::hypot(dx, dz);
}
// Recast keeps the walker's radius (0.4) clear, less the grid's and the outline's roughness.
constexpr float kClear = 0.3f;

// googletest makes a new fixture for each TEST_F, so no scene carries over between them. The table
// tests that need a scene per case use plain TEST and create their own inside the loop.
struct Navigation : ::testing::Test {
    test::WorldScene w;
};

// --- The mesh --------------------------------------------------------------------------------

TEST_F(Navigation, GroundGivesAMeshAtItsExactHeight) {
    w.ground("ground", 0, 0, 20, 20);
    w.ground("terrace", 30, 0, 10, 10, 1.5f);
    w.build();
    ASSERT_TRUE(w.navigation().available());
    // The comparison is exact: x and z must come back untouched and y must be the surface itself,
    // not a height rounded to the grid. An empty result would also compare unequal.
    EXPECT_EQ(w.navigation().nearestPoint({3, 0.7f, -2}), (Vec3{3, 0, -2}));
    EXPECT_EQ(w.navigation().nearestPoint({31, 2, 1}), (Vec3{31, 1.5f, 1}));
    // Off the edge: the nearest point keeps the walker's radius from the edge.
    auto edge = w.navigation().nearestPoint({-20, 0, 0});
    ASSERT_TRUE(edge);
    // The ground ends at x = -10, and 0.4 of clearance moves the mesh's edge to -9.6. The
    // tolerance allows for the grid, which places outlines only roughly.
    EXPECT_NEAR(edge->x, -9.6f, 0.05f);
}

TEST_F(Navigation, TheNearestPointOverASurfaceOrBesideIt) {
    // A point over the mesh within a step's height (0.4) is answered by a first, small search;
    // every other point by the 2 x 4 x 2 search around it, then the whole mesh.
    w.ground("ground", 0, 0, 20, 20);
    w.ground("step", 15, 0, 10, 10, 0.25f);  // one step up from the ground, joined to it
    w.ground("terrace", 30, 0, 10, 10, 1.5f);
    w.build();
    struct Case {
        const char* what;
        Vec3 asked, nearest;
    };
    // The heights 0.35 and 0.45 lie on either side of the 0.4 step height, so the same answer is
    // required whichever search finds it. Likewise 3.9 stays just under the 4 of the second
    // search.
    const Case cases[] = {
        {"on the ground", {3, 0, -2}, {3, 0, -2}},
        {"a step's height above it", {3, 0.35f, -2}, {3, 0, -2}},
        {"a little more than a step above it", {3, 0.45f, -2}, {3, 0, -2}},
        {"well above it", {3, 3.9f, -2}, {3, 0, -2}},
        {"below the ground", {3, -0.3f, -2}, {3, 0, -2}},
        {"on the step", {15, 0.25f, 2}, {15, 0.25f, 2}},
        {"a little under the step's top", {15, 0.1f, 2}, {15, 0.25f, 2}},
        {"over the terrace, below its top", {31, 1.2f, 1}, {31, 1.5f, 1}},
        {"above the terrace", {31, 2, 1}, {31, 1.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(w.navigation().nearestPoint(c.asked), c.nearest);
        EXPECT_EQ(w.navigation().nearestPoint(c.asked), c.nearest);  // asked again at once
    }
}

TEST_F(Navigation, ANewMeshAnswersForItselfAboutAPointAskedBefore) {
    GameObject& ground = w.ground("ground", 0, 0, 20, 20);
    w.build();
    EXPECT_EQ(w.navigation().nearestPoint({3, 0.2f, -2}), (Vec3{3, 0, -2}));
    ground.transform().setPosition({0, 0.9f, 0});  // its top now at 1
    // The same point is asked before and after this second build. An answer kept from the first
    // mesh would still say height 0, while the new surface is at 1.
    w.navigation().build(*w.scene);
    EXPECT_EQ(w.navigation().nearestPoint({3, 0.2f, -2}), (Vec3{3, 1, -2}));
}

TEST(NavigationMesh, WhichBoxesAreObstacles) {
    // A 2 x 2 x 2 box standing on the ground at the origin, in some form.
    struct Case {
        const char* what;
        // Runs on a bare object that is already placed at (0, 1, 0). It gets the scene too,
        // because the colliders are added through the scene's helpers.
        std::function<void(test::WorldScene&, GameObject&)> make;
        bool obstacle;
    };
    auto solid = [](test::WorldScene& w, GameObject& o) { w.box(o, {2, 2, 2}); };
    const Case cases[] = {
        {"plain box", solid, true},
        {"rotated and scaled box",
         [](auto& w, auto& o) {
             // Size (1, 2, 1) scaled by (2, 1, 2) is again 2 x 2 x 2. Turned by 45 degrees, its
             // faces are still 1 away from the centre, so the bound checked below holds for this
             // case as well.
             w.box(o, {1, 2, 1});
             o.transform().setLocalScale({2, 1, 2});
             o.transform().setLocalRotation(engine::Quat::euler(0, 45, 0));
         },
         true},
        {"trigger",
         [](auto& w, auto& o) {
             w.box(o, {2, 2, 2}, true);
         },
         false},
        {"disabled collider",
         [](auto& w, auto& o) {
             w.box(o, {2, 2, 2}).enabled = false;
         },
         false},
        {"inactive object",
         [&](auto& w, auto& o) {
             solid(w, o);
             o.setActive(false);
         },
         false},
        {"sphere", [](auto& w, auto& o) { w.sphere(o, 1); }, false},
        {"on a body",
         [&](auto& w, auto& o) {
             // The collider is the one from the plain box case, so the added component alone must
             // turn the result from obstacle to none.
             solid(w, o);
             o.add(std::make_unique<engine::RigidBody>());
         },
         false},
        {"on an agent",
         [&](auto& w, auto& o) {
             solid(w, o);
             o.add(std::make_unique<NavAgent>());
         },
         false},
        {"scripted",
         [&](auto& w, auto& o) {
             solid(w, o);
             o.add(std::make_unique<test::prop>());
         },
         false},
        {"high enough to walk under",
         [&](auto& w, auto& o) {
             solid(w, o);
             // The box reaches 1 below its centre, so its underside is at 1.9 here and at 1.7 in
             // the next case. The headroom a walker needs lies between the two.
             o.transform().setPosition({0, 2.9f, 0});
         },
         false},
        {"too low to walk under",
         [&](auto& w, auto& o) {
             solid(w, o);
             o.transform().setPosition({0, 2.7f, 0});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WorldScene w;
        w.ground("ground", 0, 0, 20, 20);
        // The object must be finished before the build, since the mesh is made from what the scene
        // holds at that moment.
        c.make(w, w.object("thing", {0, 1, 0}));
        w.build();
        auto p = w.navigation().nearestPoint({0, 0, 0});
        ASSERT_TRUE(p);
        // The query is the centre of the box's footprint. An obstacle leaves a hole there, and the
        // nearest point has to be at least 1 + 0.3 = 1.3 away; otherwise the ground is whole and
        // the point itself comes back exactly.
        if (c.obstacle)
            EXPECT_GE(flatDistance(*p, {0, 0, 0}), 1 + kClear);  // the box's half size plus the radius
        else
            EXPECT_EQ(*p, (Vec3{0, 0, 0}));
    }
}

TEST(NavigationMesh, WalkableSurfacesThatGiveNoMeshAreASceneError) {
    struct Case {
        const char* what;
        std::function<void(test::WorldScene&)> make;
    };
    // Every surface is called 'ledge' because the expected message lists the names. The first one
    // is 0.6 wide, but keeping 0.4 clear on both sides already takes 0.8, so nothing is left to
    // walk on.
    const Case cases[] = {
        {"narrower than the walker", [](auto& w) { w.ground("ledge", 0, 0, 0.6f, 10); }},
        {"covered by a box",
         [](auto& w) {
             // The crate is 5 x 5 over a ledge of 4 x 4, so it covers the ledge to beyond its
             // edges and leaves no rim.
             w.ground("ledge", 0, 0, 4, 4);
             w.box(w.object("crate", {0, 1, 0}), {5, 2, 5});
         }},
        {"inactive", [](auto& w) { w.ground("ledge", 0, 0, 10, 10).setActive(false); }},
        {"without a box", [](auto& w) { w.object("ledge").add(std::make_unique<engine::Walkable>()); }},
        {"too steep",
         [](auto& w) {
             w.ground("ledge", 0, 0, 10, 10).transform().setLocalRotation(engine::Quat::euler(60, 0, 0));
         }},
        // Past these the height field would take gigabytes and its cell numbers overflow.
        {"wider than one mesh covers", [](auto& w) { w.ground("ledge", 0, 0, 410, 10); }},
        {"under an obstacle reaching far beyond it",
         [](auto& w) {
             w.ground("ledge", 0, 0, 10, 10);
             w.box(w.object("beam", {0, 1, 0}), {1e10f, 1, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WorldScene w;
        c.make(w);
        // Caught by hand instead of with EXPECT_THROW, because the text is checked too. An
        // exception of another type is not caught here and fails the test.
        try {
            w.build();
            ADD_FAILURE() << "no error";
        } catch (const engine::SceneError& e) {
            std::string m = e.what();
            // Finding the text at position 0 means the message starts with it; whatever follows is
            // left open.
            EXPECT_EQ(m.rfind("fixture.json: the walkable surfaces ('ledge') give no navigation mesh", 0), 0u)
                << m;
        }
        // A failed build must not leave a mesh behind that queries would then use.
        EXPECT_FALSE(w.navigation().available());
    }
}

TEST_F(Navigation, ASceneWithoutWalkableSurfacesHasNoMesh) {
    GameObject& o = w.object("logoCamera", {0, 1, -10});
    w.box(o, {1, 1, 1});
    NavAgent& a = w.walker("stray", {0, 0, 0});
    // Nothing here is marked walkable, so the build succeeds without a mesh. The scene error of
    // the previous test is only for surfaces that are marked and still give nothing.
    w.build();
    EXPECT_FALSE(w.navigation().available());
    EXPECT_FALSE(w.navigation().nearestPoint({0, 0, 0}));
    EXPECT_FALSE(a.setDestination({1, 0, 1}));
    // With no mesh to put the agent on, the warp sets the position exactly as given.
    a.warp({2, 0, 2});
    EXPECT_EQ(a.object().transform().position(), (Vec3{2, 0, 2}));
    // There is no result to compare: the step only has to get through an agent that has no mesh.
    w.navigation().step(1.0 / 60);
}

// --- Walking ---------------------------------------------------------------------------------

TEST_F(Navigation, WalksToAReachablePointAndStandsExactlyOnIt) {
    w.ground("ground", 0, 0, 20, 20);
    NavAgent& a = w.walker("player", {0, 0, 0});
    w.build();
    const Vec3 target{5, 0, 3};
    ASSERT_TRUE(a.setDestination(target));
    // The route is known as soon as the order returns, so the remaining distance can be read
    // before any step: from (0, 0, 0) to (5, 0, 3) it is the square root of 34, about 5.83.
    EXPECT_FALSE(a.pathPending());
    EXPECT_EQ(a.destination(), target);
    EXPECT_NEAR(a.remainingDistance(), std::sqrt(34.0f), 1e-4);
    float last = a.remainingDistance(), topSpeed = 0;
    // corners_ holds what is left of the route and is empty on arrival. The limit of 600 steps, 10
    // seconds, keeps a stuck agent from hanging the test.
    for (int i = 0; i < 600 && !a.corners_.empty(); ++i) {
        w.navigation().step(1.0 / 60);
        float v = engine::length(a.velocity());
        topSpeed = std::max(topSpeed, v);
        EXPECT_LE(v, a.speed + 1e-4f);
        // Strictly less: each step, the first and the last included, has to bring the agent
        // closer.
        EXPECT_LT(a.remainingDistance(), last);
        last = a.remainingDistance();
        // The arriving step can leave a velocity of zero, which has no direction to compare with.
        if (v > 0) {  // faces where it walks, upright
            Vec3 f = a.object().transform().forward();
            EXPECT_NEAR(engine::dot(f, engine::normalized(a.velocity())), 1, 1e-4);
            EXPECT_NEAR(f.y, 0, 1e-6);
        }
    }
    EXPECT_NEAR(topSpeed, a.speed, 1e-4);  // it reaches its top speed on the way
    EXPECT_EQ(a.object().transform().position(), target);
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    EXPECT_EQ(a.velocity(), Vec3{});
    // One more step after arrival must not make the agent drift off the target.
    w.navigation().step(1.0 / 60);
    EXPECT_EQ(a.object().transform().position(), target);
}

TEST_F(Navigation, WalksAroundAWallAndATapOnItsTopEndsAtItsFoot) {
    w.ground("ground", 0, 0, 30, 30);
    w.box(w.object("wall", {0, 1.5f, 0}), {10, 3, 0.5f});
    NavAgent& a = w.walker("player", {0, 0, -4});
    w.build();
    ASSERT_TRUE(a.setDestination({0, 0, 4}));
    // The straight way is 8. Touching the bare wall's corners at (5, 0, -0.25) and (5, 0, 0.25)
    // would take 6.25 + 0.5 + 6.25 = 13, which is this bound, and the clearance kept from the wall
    // makes the real route longer.
    EXPECT_GT(a.remainingDistance(), 8 + 2 * 5 * 0.5f);  // a detour round an end of the wall
    float closest = 1e9f;
    for (int i = 0; i < 1200 && !a.corners_.empty(); ++i) {
        w.navigation().step(1.0 / 60);
        Vec3 p = a.object().transform().position();
        // Taken after every step, so cutting a corner anywhere on the way shows, not just a bad
        // end position.
        closest = std::min(closest, fromWall(p));
    }
    EXPECT_GE(closest, kClear);
    EXPECT_EQ(a.object().transform().position(), (Vec3{0, 0, 4}));
    EXPECT_EQ(a.remainingDistance(), 0.0f);

    // A tap on the wall top: the destination is the nearest point of the mesh, and it is reached.
    ASSERT_TRUE(a.setDestination({2, 3, 0.2f}));
    EXPECT_NEAR(a.destination().x, 2, 1e-3);
    // The tap at z = 0.2 is nearer to the wall's +z side, where the mesh starts at 0.25 + 0.4 =
    // 0.65. The other side's edge, at -0.65, is farther away.
    EXPECT_NEAR(a.destination().z, 0.65f, 0.1f);
    w.walkUntilStopped(a);
    EXPECT_EQ(a.object().transform().position(), a.destination());
    EXPECT_EQ(a.remainingDistance(), 0.0f);
}

TEST_F(Navigation, AnIslandIsNeverReached) {
    w.ground("ground", 0, 0, 20, 20);
    w.ground("island", 16, 0, 6, 6);
    NavAgent& a = w.walker("player", {0, 0, 0});
    w.build();
    // The order is accepted although no route leads there: the ground ends at x = 10 and the
    // island begins at 13. The destination stays the point on the island, not the place where the
    // walk will end.
    ASSERT_TRUE(a.setDestination({16, 0, 0}));
    EXPECT_EQ(a.destination(), (Vec3{16, 0, 0}));
    w.walkUntilStopped(a);
    Vec3 stand = a.object().transform().position();
    EXPECT_NEAR(stand.x, 9.6f, 0.05f);  // at the edge nearest to the island
    EXPECT_NEAR(stand.z, 0, 0.05f);
    for (int i = 0; i < 300; ++i) {
        w.navigation().step(1.0 / 60);
        // The remaining distance must stay above 0 for as long as the agent waits at the edge, or
        // a caller that takes 0 for arrival would believe it got there.
        ASSERT_GT(a.remainingDistance(), 0);
    }
    EXPECT_EQ(a.object().transform().position(), stand);
    EXPECT_EQ(a.velocity(), Vec3{});
    // With no route left to walk, the distance is the straight line across the gap, about 16 - 9.6
    // = 6.4.
    EXPECT_FLOAT_EQ(a.remainingDistance(), engine::distance(stand, a.destination()));
}

TEST_F(Navigation, ReachableAsksWhetherAWalkWouldArrive) {
    w.ground("ground", 0, 0, 20, 20);
    w.ground("island", 16, 0, 6, 6);
    w.box(w.object("wall", {0, 1, 0}), {0.5f, 2, 20});  // cuts the ground into two halves with no way round
    w.build();
    struct Case {
        const char* what;
        Vec3 from, to;
        bool reachable;
    };
    // Points off the mesh count as their nearest mesh point: (-5, 3, 30) becomes a place at the
    // ground's edge on the wall's negative x side, where its target lies too.
    const Case cases[] = {
        {"same side of the wall", {-5, 0, -3}, {-2, 0, 6}, true},
        {"across the wall", {-5, 0, 0}, {5, 0, 0}, false},
        {"onto the island", {5, 0, 0}, {16, 0, 0}, false},
        {"off the mesh, nearest point on the same side", {-5, 3, 30}, {-3, 0, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.navigation().reachable(c.from, c.to), c.reachable) << c.what;
        // Asked in reverse as well, so the point off the mesh is tried both as a start and as a
        // target.
        EXPECT_EQ(w.navigation().reachable(c.to, c.from), c.reachable) << c.what << ", the other way";
    }
}

TEST_F(Navigation, SeveralAgentsWalkAtOnce) {
    w.ground("ground", 0, 0, 30, 30);
    NavAgent& a = w.walker("player", {0, 0, 0});
    w.build();
    // A walker added while the scene runs (as a template copy would be) walks too.
    NavAgent& b = w.walker("latecomer", {5, 0, 5});
    b.speed = 2;
    ASSERT_TRUE(a.setDestination({-6, 0, 0}));
    ASSERT_TRUE(b.setDestination({5, 0, -5}));
    // A single long step has to move both agents, including the one that was not there at the
    // build.
    w.navigation().step(0.5);
    EXPECT_LT(a.object().transform().position().x, 0);
    EXPECT_LT(b.object().transform().position().z, 5);
    // The latecomer has 10 units to go at speed 2, at least 5 seconds, so 10 seconds are enough
    // for both.
    for (int i = 0; i < 600; ++i) w.navigation().step(1.0 / 60);
    EXPECT_EQ(a.object().transform().position(), (Vec3{-6, 0, 0}));
    EXPECT_EQ(b.object().transform().position(), (Vec3{5, 0, -5}));
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    EXPECT_EQ(b.remainingDistance(), 0.0f);
}

TEST_F(Navigation, OrdersEveryFrameStillArrive) {
    w.ground("ground", 0, 0, 20, 20);
    NavAgent& a = w.walker("player", {0, 0, 0});
    w.build();
    int frames = 0;
    for (; frames < 600; ++frames) {
        // The order is repeated before every step. If a new order set the velocity back to zero,
        // the agent would never get past its first bit of acceleration.
        ASSERT_TRUE(a.setDestination({0, 0, 7}));
        if (a.remainingDistance() == 0) break;
        w.navigation().step(1.0 / 60);
    }
    EXPECT_EQ(a.object().transform().position(), (Vec3{0, 0, 7}));
    // 7 units at 3.5 per second, plus speeding up and braking: the orders did not hold it back.
    EXPECT_LT(frames, 3 * 60);
}

TEST_F(Navigation, WarpAndSwitchingOnPutTheAgentOnTheMesh) {
    w.ground("ground", 0, 0, 20, 20);
    NavAgent& a = w.walker("player", {0, 0, 0});
    w.build();
    Transform& t = a.object().transform();

    ASSERT_TRUE(a.setDestination({6, 0, 0}));
    // The warp drops the point from height 5 onto the mesh and also cancels the walk to (6, 0, 0)
    // that was just ordered.
    a.warp({3, 5, -3});
    EXPECT_EQ(t.position(), (Vec3{3, 0, -3}));
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    EXPECT_TRUE(a.corners_.empty());

    ASSERT_TRUE(a.setDestination({-6, 0, 0}));
    w.navigation().step(0.5);
    // Switching off ends the walk: the route and the velocity are gone, new orders are refused and
    // steps leave the object where it is.
    a.setEnabled(false);
    EXPECT_FALSE(a.enabled());
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    EXPECT_EQ(a.velocity(), Vec3{});
    EXPECT_FALSE(a.setDestination({0, 0, 0}));
    Vec3 before = t.position();
    w.navigation().step(0.5);
    EXPECT_EQ(t.position(), before);

    t.setPosition({2, 1.5f, 4});  // moved directly while the agent is off
    a.setEnabled(true);
    EXPECT_EQ(t.position(), (Vec3{2, 0, 4}));
    // The earlier order to (-6, 0, 0) must not come back to life once the agent is on again.
    w.navigation().step(0.5);
    EXPECT_EQ(t.position(), (Vec3{2, 0, 4}));
    ASSERT_TRUE(a.setDestination({2, 0, 6}));
    w.walkUntilStopped(a);
    EXPECT_EQ(t.position(), (Vec3{2, 0, 6}));
}

TEST_F(Navigation, AnObjectMovedDuringAWalkWalksOnFromThere) {
    w.ground("ground", 0, 0, 30, 30);
    w.box(w.object("wall", {0, 1.5f, 0}), {10, 3, 0.5f});
    NavAgent& a = w.walker("player", {-8, 0, -4});
    w.build();
    // This route runs straight along x = -8, past the wall's end at -5, so it has no corner that
    // leads round the wall.
    ASSERT_TRUE(a.setDestination({-8, 0, 4}));
    w.navigation().step(0.2);
    // Put straight behind the wall's middle: the rest of the walk must go round it again.
    a.object().transform().setPosition({0, 0, -3});
    float closest = 1e9f;
    for (int i = 0; i < 1200 && !a.corners_.empty(); ++i) {
        w.navigation().step(1.0 / 60);
        closest = std::min(closest, fromWall(a.object().transform().position()));
    }
    // Going straight from (0, 0, -3) to the old target would cross z = 0 at about x = -3.4, inside
    // the wall, and closest would be 0. Keeping clear shows that the route was found anew from the
    // new place.
    EXPECT_GE(closest, kClear);
    EXPECT_EQ(a.object().transform().position(), (Vec3{-8, 0, 4}));
}

// --- Through the engine ----------------------------------------------------------------------

TEST(NavigationEngine, SceneLoadBuildsTheMeshAndFramesWalkTheAgents) {
    test::TempDir dir;
    dir.write("scene0.json", R"({"objects": [
        {"name": "logoCamera", "components": [{"type": "Camera"}]}]})");
    // The ground box is 0.2 thick and centred at -0.1, so its top is at height 0, where the player
    // stands.
    dir.write("scene1.json", R"({"objects": [
        {"name": "ground", "position": [0, -0.1, 0], "components": [
            {"type": "BoxCollider", "size": [40, 0.2, 40]}, {"type": "Walkable"}]},
        {"name": "player", "components": [
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "NavAgent", "speed": 3.5}]}]})");
    engine::HeadlessBackend backend;
    engine::ScriptTypes types;
    engine::EngineConfig config;
    config.sceneDir = dir.path().string();
    config.physics = engine::makeBulletPhysics();
    config.navigation = engine::makeRecastNavigation();
    engine::Engine e(backend, types, std::move(config));
    e.validateScenes(2);
    e.loadSceneNow(0);
    EXPECT_FALSE(e.navigation().available());
    e.loadSceneNow(1);
    ASSERT_TRUE(e.navigation().available());
    // Looked up only after the second load, since the agent belongs to that scene.
    auto* agent = e.scene()->find("player")->get<NavAgent>();
    ASSERT_TRUE(agent->setDestination({4, 0, 0}));
    // The test makes no navigation step itself, so the frames alone must walk the agent. The 4
    // units take a little over a second at speed 3.5.
    for (int i = 0; i < 180; ++i) e.runFrame();
    EXPECT_EQ(agent->object().transform().position(), (Vec3{4, 0, 0}));
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    // The tap ray sees the character where it walked to.
    auto hit = e.physics().raycast({{4, 10, 0}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    // Had the physics kept the capsule at the origin, the ray down at x = 4 would pass it by and
    // hit the ground instead.
    EXPECT_EQ(hit->object->name(), "player");
}

}  // namespace
