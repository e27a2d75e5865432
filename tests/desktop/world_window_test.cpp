// The world as the window draws it (run under Xvfb by with_display.sh), from pictures: glTF nodes
// textured and lit by the sun with their shadows, a room lit by its lamp, a skinned figure whose
// pose follows its animator, things out of the view that reach into it or shadow it, and the sky
// wherever nothing stands. The glTF files are the tests' own (tests/desktop/fixtures, written by
// make_fixtures.py).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/desktop/desktop_backend.h"
#include "engine/internal/engine.h"
#include "engine/internal/scene.h"
#include "engine/registry.h"
#include "support/fixture.h"
#include "window_picture.h"

namespace {

using namespace engine;
using namespace engine::desktop;
using test::Shot;

int brightness(const Shot& s, int x, int y) {
    const unsigned char* q = s.at(x, y);
    return q[0] + q[1] + q[2];
}

class WorldWindow : public ::testing::Test {
protected:
    /// Opens the window on `scene` (scene 0), its glTF files read from the fixtures.
    bool open(const std::string& scene) {
        dir.write("scene0.json", scene);
        std::string error;
        EngineConfig config;
        config.sceneDir = dir.path().string();
        config.assetRoot = SP_FIXTURE_DIR;
        if (test::openWindow(types, {}, std::move(config), 0, backend, eng, error)) return true;
        skipped = "no window: " + error;
        return false;
    }
    void TearDown() override {
        eng.reset();
        backend.reset();
    }
    Shot shoot(const std::string& name) { return test::takePicture(*backend, (dir.path() / name).string()); }
    GameObject& obj(const char* n) { return *eng->scene()->findAny(n); }
    /// Where a world point is seen, in the window's pixels (the window is the reference screen).
    ScreenPoint seen(Vec3 p) {
        auto sp = worldToScreen(*eng->scene()->shownCamera(), p, 1280, 720);
        EXPECT_TRUE(sp && sp->onScreen);
        return sp ? *sp : ScreenPoint{0, 0, false};
    }
    static int brightnessAt(const Shot& s, ScreenPoint p) { return brightness(s, int(p.x), int(p.y)); }
    void steps(long n) { backend->play(long(eng->clock().frame) + n); }

    ScriptTypes types;
    test::TempDir dir;
    std::unique_ptr<DesktopBackend> backend;
    std::unique_ptr<Engine> eng;
    std::string skipped;
};

// The crate stands 1.5 units over the ground; the sun shines straight down.
const char* kCrate = R"({"materials": [{"name": "ground", "color": [0.7, 0.7, 0.7]}],
 "objects": [
  {"name": "cam", "position": [0, 5, -7], "rotation": [30, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "kind": "sun"}]},
  {"name": "ground", "components": [{"type": "Renderer", "shape": "plane", "size": [20, 1, 20], "material": "ground"}]},
  {"name": "crate", "position": [0, 1.5, 0], "rotation": [0, 30, 0],
   "components": [{"type": "Renderer", "mesh": {"asset": "textured_box.glb", "node": "Crate"}}]}
 ]})";

TEST_F(WorldWindow, ATexturedMeshLitByTheSunCastsAShadowUnderIt) {
    if (!open(kCrate)) GTEST_SKIP() << skipped;
    steps(2);
    const Shot lit = shoot("shadow.png");
    ASSERT_FALSE(lit.rgb.empty());
    ScreenPoint under = seen({0, 0, 0}), aside = seen({3.5f, 0, 0});
    obj("sun").get<Light>()->shadows = false;
    const Shot flat = shoot("no_shadow.png");
    ASSERT_FALSE(flat.rgb.empty());
    // The ground under the crate is in its shadow; beside it the sun shines on both pictures.
    EXPECT_LT(brightnessAt(lit, under), 0.75 * brightnessAt(flat, under));
    EXPECT_NEAR(brightnessAt(lit, aside), brightnessAt(flat, aside), 6);
    EXPECT_GT(brightnessAt(lit, aside), 300);  // in the sun

    // The crate's top shows both colours of its checked picture.
    ScreenPoint top = seen({0, 2, 0});
    int orange = 0, brown = 0;
    for (int y = int(top.y) - 12; y <= int(top.y) + 12; ++y)
        for (int x = int(top.x) - 25; x <= int(top.x) + 25; ++x) {
            const unsigned char* q = lit.at(x, y);
            if (q[0] > 180 && q[0] > q[2] + 100) ++orange;
            if (q[0] < 110 && q[0] > q[2]) ++brown;
        }
    EXPECT_GT(orange, 100);
    EXPECT_GT(brown, 100);
}

// A closed room and its lamp; the sun and the sky give no light at all.
const char* kRoom = R"({"objects": [
  {"name": "cam", "position": [0, 1.6, -2.6], "rotation": [20, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "sun", "rotation": [50, 30, 0],
   "components": [{"type": "Light", "kind": "sun", "intensity": 0, "sky": [0, 0, 0], "ground": [0, 0, 0]}]},
  {"name": "room", "components": [{"type": "Renderer", "mesh": {"asset": "room.glb", "node": "Room"}}]},
  {"name": "lamp", "position": [0, 2.5, 0.5], "components": [
    {"type": "Renderer", "mesh": {"asset": "room.glb", "node": "Lamp"}},
    {"type": "Light", "kind": "point", "color": [1, 0.85, 0.6], "intensity": 1.5, "range": 6}]}
 ]})";

TEST_F(WorldWindow, APointLightLightsTheRoomItHangsIn) {
    if (!open(kRoom)) GTEST_SKIP() << skipped;
    steps(2);
    const Shot on = shoot("lamp_on.png");
    ASSERT_FALSE(on.rgb.empty());
    ScreenPoint floor = seen({0, 0, 1}), wall = seen({0, 1.5f, 3}), corner = seen({-2.6f, 0.2f, 2.8f});
    obj("lamp").get<Light>()->intensity = 0;
    const Shot off = shoot("lamp_off.png");
    ASSERT_FALSE(off.rgb.empty());
    EXPECT_LT(brightnessAt(off, floor), 15);  // dark without it
    EXPECT_GT(brightnessAt(on, floor), 200);
    EXPECT_GT(brightnessAt(on, wall), 100);
    // Fading with distance: the floor under the lamp is brighter than a far corner.
    EXPECT_GT(brightnessAt(on, floor), brightnessAt(on, corner) + 60);
    // Warm light on a pale wall: red over blue.
    const unsigned char* q = on.at(int(wall.x), int(wall.y));
    EXPECT_GT(q[0], q[2] + 20);
}

// The bar, two joints, stands before the camera against a black backdrop.
const char* kBar = R"({"materials": [{"name": "backdrop", "color": [0, 0, 0]}],
 "objects": [
  {"name": "cam", "position": [0, 1, -4], "components": [{"type": "Camera"}]},
  {"name": "backdrop", "position": [0, 1, 2], "rotation": [-90, 0, 0],
   "components": [{"type": "Renderer", "shape": "plane", "size": [20, 1, 20], "material": "backdrop"}]},
  {"name": "bar", "components": [{"type": "Renderer", "mesh": {"asset": "skinned_bar.glb", "node": "Bar"}},
                                 {"type": "Animator"}]}
 ]})";

/// Pixels of the upper half of the picture (where the bar's upper half swings) that differ.
int differing(const Shot& a, const Shot& b) {
    int n = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 1280; ++x)
            if (std::abs(brightness(a, x, y) - brightness(b, x, y)) > 30) ++n;
    return n;
}

TEST_F(WorldWindow, ASkinnedMeshMovesWhileWalkingAndStandsStillWhileIdle) {
    if (!open(kBar)) GTEST_SKIP() << skipped;
    Animator& anim = *obj("bar").get<Animator>();
    anim.setFloat("speed", 1);
    steps(3);
    const Shot walk1 = shoot("walk1.png");
    steps(9);  // 0.15 s on: the knee has swung about 35 degrees further
    const Shot walk2 = shoot("walk2.png");
    ASSERT_FALSE(walk1.rgb.empty());
    ASSERT_FALSE(walk2.rgb.empty());
    EXPECT_GT(differing(walk1, walk2), 1000);

    anim.setFloat("speed", 0);
    anim.setTrigger("idle");
    steps(3);
    const Shot idle1 = shoot("idle1.png");
    steps(9);
    const Shot idle2 = shoot("idle2.png");
    EXPECT_EQ(differing(idle1, idle2), 0);
    // Standing straight: the bar's top is right over its foot, as in the rest pose.
    ScreenPoint tip = seen({0, 1.9f, 0});
    const unsigned char* q = idle2.at(int(tip.x), int(tip.y));
    EXPECT_GT(q[0], q[2] + 80);  // the bar's red
}

// What a frame leaves out is only what could not show in it: a beam whose middle lies far off to
// the right but which reaches into the view, and a tower behind the camera, out of its view,
// whose shadow falls on the ground before it (the sun low, shining the way the camera looks).
const char* kOffView = R"({"materials": [{"name": "ground", "color": [0.7, 0.7, 0.7]},
                                         {"name": "red", "color": [0.9, 0.1, 0.1]}],
 "objects": [
  {"name": "cam", "position": [0, 5, -7], "rotation": [30, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "sun", "rotation": [30, 0, 0], "components": [{"type": "Light", "kind": "sun"}]},
  {"name": "ground", "components": [{"type": "Renderer", "shape": "plane", "size": [60, 1, 60], "material": "ground"}]},
  {"name": "beam", "position": [14, 0.5, 2], "components": [{"type": "Renderer", "shape": "box", "size": [16, 0.4, 0.4], "material": "red"}]},
  {"name": "tower", "position": [0, 6, -20], "components": [{"type": "Renderer", "shape": "box", "size": [2, 12, 2], "material": "ground"}]}
 ]})";

TEST_F(WorldWindow, ThingsOutOfViewStillShowWhereTheyReachAndCastShadowsIntoIt) {
    if (!open(kOffView)) GTEST_SKIP() << skipped;
    steps(2);
    const Shot s = shoot("off_view.png");
    ASSERT_FALSE(s.rgb.empty());
    auto beam = worldToScreen(*eng->scene()->shownCamera(), {14, 0.5f, 2}, 1280, 720);
    ASSERT_TRUE(beam);
    EXPECT_FALSE(beam->onScreen);  // its middle is out of the picture
    const unsigned char* q = s.at(int(seen({7.5f, 0.5f, 2}).x), int(seen({7.5f, 0.5f, 2}).y));
    EXPECT_GT(q[0], q[1] + 80);  // its near end is in it, red
    ScreenPoint shade = seen({0, 0, -2}), sunny = seen({4, 0, -2});
    EXPECT_LT(brightnessAt(s, shade), 0.75 * brightnessAt(s, sunny));
}

TEST_F(WorldWindow, TheSkyFillsWhereNothingStandsBlueAboveAndPaleToTheHorizon) {
    if (!open(R"({"materials": [{"name": "grass", "color": [0.3, 0.5, 0.2]}], "objects": [
      {"name": "cam", "position": [0, 1.5, 0], "components": [{"type": "Camera"}]},
      {"name": "ground", "components": [{"type": "Renderer", "shape": "plane", "size": [40, 1, 40], "material": "grass"}]}
    ]})"))
        GTEST_SKIP() << skipped;
    steps(1);
    const Shot s = shoot("sky.png");
    ASSERT_FALSE(s.rgb.empty());
    // Every pixel over the horizon (row 360, the camera looking level) is sky: blue over red,
    // never the black of an empty screen; paler toward the horizon than at the top.
    int notSky = 0;
    for (int y = 0; y < 350; y += 5)
        for (int x = 0; x < 1280; x += 5) {
            const unsigned char* q = s.at(x, y);
            if (!(q[2] > q[0] + 20 && q[2] > 120)) ++notSky;
        }
    EXPECT_EQ(notSky, 0);
    const unsigned char* top = s.at(640, 0);
    const unsigned char* low = s.at(640, 350);
    EXPECT_GT(low[0], top[0] + 20);  // whiter at the horizon
    // Below the horizon, the ground: green over blue.
    const unsigned char* g = s.at(640, 600);
    EXPECT_GT(g[1], g[2]);
}

}  // namespace
