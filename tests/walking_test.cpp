// Tap-to-walk and the arrival dispatch on the real town, with its physics and navigation mesh.
#include <gtest/gtest.h>

#include <cmath>

#include "shared/save_points.h"
#include "shared/townsfolk.h"
#include "shared/wiring.h"
#include "support/game_fixture.h"
#include "world/started_sequences.h"

namespace {

class Walking : public test::GameScene {
protected:
    Walking() : test::GameScene(true) {}

    void SetUp() override {
        if (!eng->navigation().available()) GTEST_SKIP() << "no navigation mesh";
        // Play as if the menu had been left: its panels would take every touch.
        object("mainMenu").setActive(false);
        object("menuElement").setActive(false);
    }
    /// Puts the character at an object by a direct move and lets the zones report.
    void placeAt(const std::string& name) {
        pl().moveDirect(&object(name));
        eng->runFrame();
        eng->runFrame();
    }
    /// A pointer-down where `target` is seen through the main camera, handled by one frame.
    void tap(engine::Vec3 target) {
        engine::Camera* cam = eng->scene()->mainCamera();
        ASSERT_NE(cam, nullptr);
        auto sp = engine::worldToScreen(*cam, target, backend.screenWidth(), backend.screenHeight());
        ASSERT_TRUE(sp && sp->onScreen);
        eng->input().push({sp->x, sp->y, true});
        eng->input().push({sp->x, sp->y, false});
        eng->runFrame();
    }
    void tapObject(const std::string& name) {
        engine::GameObject& o = object(name);
        tap(o.transform().toWorld(o.get<engine::Collider>()->center()));
    }
    /// Runs frames until `done` holds or `seconds` pass; true if it held.
    template <class F>
    bool runUntil(F done, double seconds) {
        engine::Ticks until = eng->clock().now + engine::secondsToTicks(seconds);
        while (!done()) {
            if (eng->clock().now >= until) return false;
            eng->runFrame();
        }
        return true;
    }
    engine::Vec3 where() { return pl().object().transform().position(); }
};

TEST_F(Walking, ATappedTownspersonIsWalkedToEvenWhileHeld) {
    placeAt("point15");  // the street where vadi stands
    auto& p = pl();
    ASSERT_TRUE(p.dontMove);
    tapObject("vadi");
    EXPECT_EQ(p.hitNumber, 3);
    EXPECT_TRUE(p.isPointOrd);
    EXPECT_EQ(p.hitname, "non");
    ASSERT_TRUE(runUntil([&] { return !p.isPointOrd; }, 15));
    EXPECT_LT(engine::distance(where(), p.Standpoints[4]->transform().position()), 1e-3f);
    // Facing the look point on the horizontal plane only.
    engine::Vec3 look = p.Lookpoints[2]->transform().position() - where();
    engine::Vec3 fwd = p.object().transform().forward();
    EXPECT_NEAR(fwd.y, 0.0f, 1e-4);
    EXPECT_NEAR(std::atan2(fwd.x, fwd.z), std::atan2(look.x, look.z), 1e-3);
}

TEST_F(Walking, TheGroundTappedWhileHeldOrdersNothingButCancelsTheArrival) {
    placeAt("point15");
    auto& p = pl();
    tapObject("vadi");
    ASSERT_TRUE(p.isPointOrd);
    runUntil([] { return false; }, 0.3);
    engine::Vec3 ground = where() + engine::Vec3{2, 0, -2};
    tap(ground);
    EXPECT_EQ(p.hitname, "ground");
    EXPECT_FALSE(p.isPointOrd);
    // The walk to the stand point goes on (a held character keeps its walk), but no arrival runs.
    int stage = p._vadi->talk;
    runUntil([] { return false; }, 8);
    EXPECT_FALSE(p.isPointOrd);
    EXPECT_EQ(p._vadi->talk, stage);  // no conversation began
}

TEST_F(Walking, TheGroundTappedBeforeArrivingRunsNoArrival) {
    placeAt("point15");
    auto& p = pl();
    p.dontMove = false;
    tapObject("vadi");
    runUntil([] { return false; }, 0.3);
    engine::Vec3 ground = where() + engine::Vec3{-2, 0, -2};
    tap(ground);
    ASSERT_TRUE(runUntil([&] { return p.agent->remainingDistance() == 0 && !p.agent->pathPending(); }, 10));
    EXPECT_LT(engine::distance(where(), ground), 0.3f);
    EXPECT_FALSE(p.isPointOrd);
}

TEST_F(Walking, AnUnreachableStandPointNeverArrives) {
    placeAt("point15");
    auto& p = pl();
    // Lbig's stand point moved into a room: no path from the street reaches it.
    p.Standpoints[0]->transform().setPosition(object("point1").transform().position());
    placeAt("point0");
    tapObject("Lbig");
    ASSERT_TRUE(p.isPointOrd);
    runUntil([] { return false; }, 20);
    EXPECT_TRUE(p.isPointOrd);
    EXPECT_GT(p.agent->remainingDistance(), 0.0f);
}

TEST_F(Walking, TheRestorePlacementLeavesExactlyCameraTen) {
    auto& p = pl();
    game::switchCameras(p.cameras, 3);
    p.cameras[20]->object().setActive(true);
    p.playerGoHotelPoint();
    EXPECT_EQ(camerasOn(p.cameras), std::vector<size_t>{10});
    EXPECT_EQ(where(), p.points[34]->transform().position());
}

TEST_F(Walking, TheMainCameraFollowsTheCharacter) {
    placeAt("point0");
    engine::Camera* cam = eng->scene()->mainCamera();
    ASSERT_NE(cam, nullptr);
    engine::Vec3 to =
        normalized(pl().viewFollow->transform().position() - cam->object().transform().position());
    EXPECT_GT(dot(cam->object().transform().forward(), to), 0.9999f);
}

TEST_F(Walking, FootstepsFollowTheWalkCycle) {
    placeAt("point0");
    auto& p = pl();
    p.dontMove = false;
    tap(where() + engine::Vec3{4, 0, 2});
    EXPECT_TRUE(runUntil([&] { return p.ef[19]->isPlaying() || p.ef[20]->isPlaying(); }, 2));
    EXPECT_GT(p.Anim->getFloat("speed"), 0.1f);
}

}  // namespace

namespace {

class TapThrough : public Walking {};

TEST_F(TapThrough, TappingAtownspersonBehindTheCharacterReachesThem) {
    auto& p = pl();
    // The character stands between the camera and vadi, right where the tap lands.
    placeAt("point15");
    engine::Camera* cam = eng->scene()->mainCamera();
    ASSERT_NE(cam, nullptr);
    engine::GameObject& vadi = object("vadi");
    engine::Vec3 aim = vadi.transform().toWorld(vadi.get<engine::Collider>()->center());
    engine::Vec3 from = cam->object().transform().position();
    engine::Vec3 between = from + (aim - from) * 0.95f;  // at the height of the body
    p.moveDirect(&object("point15"));
    p.object().transform().setPosition({between.x, 0, between.z});
    eng->runFrame();
    tap(aim);
    EXPECT_EQ(p.hitNumber, 3);
    EXPECT_TRUE(p.isPointOrd);
}

}  // namespace

// The world starts a conversation or cutscene of a higher folder by the name its part
// registers; a misspelt or unregistered name would only throw when a player reached it.
TEST(StartedSequences, EveryNameTheWorldStartsIsRegistered) {
    engine::ScriptTypes types;
    game::registerScripts(types);
    const engine::ScriptType* player = types.find("player");
    ASSERT_NE(player, nullptr);
    for (const char* name : game::started::kAll)
        EXPECT_TRUE(player->sequences.count(name)) << "player has no sequence named '" << name << "'";
}

// The save controller runs the puzzles' restores by name; a name the puzzles do not register
// would only throw when a saved story was continued.
TEST(StartedSequences, TheRestoresTheSaveRunsAreRegistered) {
    engine::ScriptTypes types;
    game::registerScripts(types);
    const engine::ScriptType* player = types.find("player");
    ASSERT_NE(player, nullptr);
    for (const char* name : {game::kRestoreSafeOpened, game::kRestoreTemperatureSet})
        EXPECT_TRUE(player->operations.count(name)) << "player has no operation named '" << name << "'";
}
