// The half-second status tick on the real game scene, and the walkers.
#include <gtest/gtest.h>

#include "characters/walkers.h"
#include "engine/log.h"
#include "shared/townsfolk.h"
#include "support/fixture.h"
#include "support/game_fixture.h"

namespace {

// Checks what a loaded game scene shows after each half-second tick, then how a walker moves round
// its points. The tick tests set plain fields on the script that `pl()` returns, advance the clock
// with `runTo` or `runFor`, and read back texts, buttons and volumes, so a change counts only if
// it still stands when a tick comes. The walker tests build a small world of their own with real
// navigation and physics, and sample the walker's index after every frame.
class StatusTick : public test::GameScene {
protected:
    /// Puts the character `d` units east of a point.
    void standFrom(engine::Vec3 p, float d) { pl().object().transform().setPosition({p.x + d, p.y, p.z}); }
};

// The body advances no time, so the texts it reads were set before the test began.
TEST_F(StatusTick, TheFirstTickRanInsideStartUp) {
    EXPECT_EQ(pl().heatText->text, "0");
    EXPECT_EQ(pl().textIco[0]->text, "0");
    EXPECT_FALSE(pl().btnBag->activeSelf());  // the scene opens with the character held
}

// Ticks fall at 0.5, 1.0, 1.5 and 2.0 s. The first 37 lasts only from 0.1 to 0.2 s and no tick
// sees it; the second is still there at 1.0 s and counts.
TEST_F(StatusTick, HeaterFixesAtExactly37AtATick) {
    auto& p = pl();
    runTo(0.1);
    p.heatInt = 37;
    runTo(0.2);
    p.heatInt = 38;  // passed between two ticks: not fixed
    runTo(0.5);
    EXPECT_EQ(p.fixedHeater, 0);
    EXPECT_EQ(p.heatText->text, "38");
    p.heatInt = 37;
    runTo(1.0);
    EXPECT_EQ(p.fixedHeater, 1);
    EXPECT_TRUE(p.coverHM->activeSelf());
    EXPECT_TRUE(p.auT[74]->isPlaying());
    // Hidden by hand, so that a second fix would show itself by bringing the cover back when 37
    // returns at 2.0 s.
    p.coverHM->setActive(false);
    p.heatInt = 30;
    runTo(1.5);
    p.heatInt = 37;
    runTo(2.0);
    EXPECT_FALSE(p.coverHM->activeSelf());  // once only
    EXPECT_EQ(p.heatText->text, "37");
}

TEST_F(StatusTick, CountersAndButtonsFollowAtTheNextTick) {
    auto& p = pl();
    p.lohCount = 3;
    p.gearCount = 2;
    p.fuseCount = 1;
    p.dontMove = false;
    // Stops just short of the tick at 0.5 s, to show that the new counts wait for it.
    runTo(0.49);
    EXPECT_EQ(p.textIco[0]->text, "0");
    EXPECT_FALSE(p.btnPause->activeSelf());
    runTo(0.5);
    EXPECT_EQ(p.textIco[0]->text, "3");
    EXPECT_EQ(p.textIco[1]->text, "2");
    EXPECT_EQ(p.textIco[2]->text, "1");
    for (auto* b : {p.btnBag, p.btnhlp, p.btnPause}) EXPECT_TRUE(b->activeSelf());
    p.dontMove = true;
    runTo(1.0);
    for (auto* b : {p.btnBag, p.btnhlp, p.btnPause}) EXPECT_FALSE(b->activeSelf());
}

TEST_F(StatusTick, TheSeventhPieceOpensTheFinalConversationOnce) {
    auto& p = pl();
    p.lohCount = 7;
    runTo(0.5);
    EXPECT_EQ(p._lbig->talk, 2);
    EXPECT_TRUE(p.oncetalk88);
    EXPECT_TRUE(p.auT[88]->isPlaying());
    // Moved on from 2, so that opening the conversation again would be seen as a step back. The
    // count then leaves 7 and returns to it, one tick for each value.
    p._lbig->talk = 3;
    for (int count : {8, 6, 7}) {
        p.lohCount = count;
        runFor(0.5);
        EXPECT_EQ(p._lbig->talk, 3) << count;
    }
}

// The order of the rows matters, because a distance exactly on a bound keeps the volume of the row
// before: 3.0 keeps 0.2 from 4.5, 2.0 keeps 0.55 from 2.9, and 5.0 keeps 0.9 from 0.5.
TEST_F(StatusTick, VolumeBandsWithStrictBounds) {
    auto& p = pl();
    engine::Vec3 emitter = p.trans[0]->transform().position();
    struct Row {
        float d;
        float expected;  // -1: the previous volume stays
    } table[] = {{5.5f, 0.1f}, {4.5f, 0.2f}, {3.0f, -1},   {3.1f, 0.35f}, {2.9f, 0.55f},
                 {2.0f, -1},   {1.5f, 0.7f}, {0.5f, 0.9f}, {5.0f, -1},    {6.0f, 0.1f}};
    float previous = p.sndj;
    for (const Row& r : table) {
        standFrom(emitter, r.d);
        runFor(0.5);
        float want = r.expected < 0 ? previous : r.expected;
        EXPECT_NEAR(p.disJaroo, r.d, 1e-4) << r.d;
        EXPECT_FLOAT_EQ(p.sndj, want) << r.d;
        EXPECT_FLOAT_EQ(p.ef[1]->volume(), want) << r.d;
        previous = want;
    }
}

TEST_F(StatusTick, FarFromEverythingAllThreeVolumesAreLow) {
    auto& p = pl();
    // 5.5 from both emitters and from the main camera at once: a point on all three spheres
    // is hard to find, so each is checked in turn.
    for (size_t i = 0; i < 2; ++i) {
        standFrom(p.trans[i]->transform().position(), 5.5f);
        runFor(0.5);
        // The first emitter drives `sndj` and source 1, the second `sndm` and source 35.
        EXPECT_FLOAT_EQ(i == 0 ? p.sndj : p.sndm, 0.1f);
        EXPECT_FLOAT_EQ(p.ef[i == 0 ? 1 : 35]->volume(), 0.1f);
    }
    engine::Camera* cam = eng->scene()->mainCamera();
    ASSERT_NE(cam, nullptr);
    standFrom(cam->object().transform().position(), 5.5f);
    runFor(0.5);
    EXPECT_FLOAT_EQ(p.sndstep, 0.1f);
    EXPECT_FLOAT_EQ(p.ef[19]->volume(), 0.1f);
    EXPECT_FLOAT_EQ(p.ef[20]->volume(), 0.1f);
}

TEST_F(StatusTick, NoMainCameraSkipsOnlyTheFootsteps) {
    auto& p = pl();
    // One tick with the camera still active comes first, so the values kept below date from a
    // normal tick.
    runTo(0.5);
    float steps = p.sndstep;
    float dist = p.disStep;
    for (auto* c : p.cameras) c->object().setActive(false);
    p.heatInt = 12;
    // Far enough away that a footstep distance worked out anew could not match the old one. The
    // heat text must still change, which shows that the rest of the tick ran.
    p.object().transform().setPosition({1000, 0, 1000});
    runTo(1.0);
    EXPECT_FLOAT_EQ(p.sndstep, steps);
    EXPECT_FLOAT_EQ(p.disStep, dist);
    EXPECT_EQ(p.heatText->text, "12");
}

// --- Walkers ---------------------------------------------------------------------------------

/// A walker's circuit on a small floor: it needs the navigation mesh.
class Walkers : public ::testing::Test {
protected:
    Walkers() { game::registerScripts(types); }
    // `walkerFields` is pasted as raw JSON after a comma, so it must hold at least one field and
    // no trailing comma. The engine is replaced before `load`, so the scene is built in the one
    // that has navigation and physics.
    std::unique_ptr<test::World> world(const std::string& walkerFields, bool withAgent = true) {
        auto w = std::make_unique<test::World>(types);
        engine::EngineConfig config;
        config.sceneDir = w->dir.path().string();
        config.navigation = engine::makeRecastNavigation();
        config.physics = engine::makeBulletPhysics();
        w->engine = std::make_unique<engine::Engine>(w->backend, types, std::move(config));
        w->engine->log().quiet = true;
        std::string agent = withAgent ? R"({"type": "NavAgent", "speed": 4},)" : "";
        w->scene(0, R"({"objects": [
          {"name": "floor", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "size": [30, 0.2, 30]}, {"type": "Walkable"}]},
          {"name": "p0", "position": [-8, 0, -8]}, {"name": "p1", "position": [8, 0, -8]}, {"name": "p2", "position": [8, 0, 8]},
          {"name": "walker", "position": [0, 0, 0], "components": [)" +
                        agent + R"({"type": "fa", )" + walkerFields + R"(}]}
        ]})");
        w->load(0);
        return w;
    }
    /// The order in which the walker heads for its points over `seconds`.
    std::vector<int> visits(test::World& w, double seconds) {
        auto& f = w.script<game::fa>("walker");
        // Begins with the index held before any frame runs, so a walker that never changes its
        // point gives a list of one.
        std::vector<int> seen{f.currentPointIndex};
        engine::Ticks until = w.engine->clock().now + engine::secondsToTicks(seconds);
        while (w.engine->clock().now < until) {
            w.engine->runFrame();
            // Only changes are kept, looked at once a frame, so a walker staying on one point adds
            // nothing however long it runs.
            if (f.currentPointIndex != seen.back()) seen.push_back(f.currentPointIndex);
        }
        return seen;
    }
    engine::ScriptTypes types;
};

TEST_F(Walkers, GoRoundTheirCircuitInOrder) {
    auto w = world(R"("points": ["p0", "p1", "p2"])");
    if (!w->engine->navigation().available()) GTEST_SKIP() << "no navigation mesh in this build";
    auto seen = visits(*w, 40);
    // Five entries need four arrivals: about 11.3, 16, 16 and 22.6 units, or some 16.5 s at 4
    // units a second, well within the 40 s. The check also has to stop the test here, as the slice
    // below would run past the end of a shorter list.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 5), (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(Walkers, StartAtTheIndexTheSceneSets) {
    auto w = world(R"("points": ["p0", "p1", "p2"], "currentPointIndex": 2)");
    if (!w->engine->navigation().available()) GTEST_SKIP() << "no navigation mesh in this build";
    auto seen = visits(*w, 30);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 3), (std::vector<int>{2, 0, 1}));
}

TEST_F(Walkers, WithOnePointGoThereAndStay) {
    auto w = world(R"("points": ["p1"])");
    if (!w->engine->navigation().available()) GTEST_SKIP() << "no navigation mesh in this build";
    visits(*w, 10);
    auto& f = w->script<game::fa>("walker");
    // With one point the index is 0 whether or not the walker moves, so its position is checked
    // too.
    EXPECT_EQ(f.currentPointIndex, 0);
    EXPECT_LT(engine::distance(f.object().transform().position(), {8, 0, -8}), 0.2f);
}

TEST_F(Walkers, WithoutAnAgentLogOnceAndStayIdle) {
    auto w = world(R"("points": ["p0", "p1"])", false);
    visits(*w, 5);
    auto& log = w->engine->log().lines();
    // Exactly one line after 5 s of frames: the complaint is not repeated each frame.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("walker"), std::string::npos);
    EXPECT_EQ(w->script<game::fa>("walker").currentPointIndex, 0);
}

TEST_F(Walkers, WithNoPointsStandStill) {
    auto w = world(R"("points": [])");
    visits(*w, 5);
    EXPECT_EQ(w->script<game::fa>("walker").object().transform().position(), (engine::Vec3{0, 0, 0}));
    // An empty list is no error and logs nothing, unlike a missing agent.
    EXPECT_TRUE(w->engine->log().lines().empty());
}

}  // namespace
