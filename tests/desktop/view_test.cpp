// What the window shows, read from scenes without a window: the world projection agrees with the
// engine's tap projection, shapes sit where their objects are, and the marks, controls and
// captions follow the scene's state.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/desktop/scene_view.h"
#include "engine/desktop/view_math.h"
#include "engine/internal/physics.h"
#include "engine/internal/scene.h"
#include "engine/internal/sight.h"
#include "engine/registry.h"
#include "support/fixture.h"

namespace {

using namespace engine;
using namespace engine::desktop;

/// Where the drawn world shows a point, in reference pixels (what the GPU does with the matrix).
std::optional<ScreenPoint> drawnAt(const Mat4& viewProjection, Vec3 p) {
    // Gives the same result as the GPU for a point: multiply to clip space, divide by w, then map
    // -1..1 onto the 1280 by 720 reference screen. Y is flipped because clip space points up and
    // the screen counts down. A point on the view axis has x and y of 0 and lands at (640, 360).
    Vec4 c = viewProjection * Vec4{p.x, p.y, p.z, 1};
    // With w at or below zero the point is level with the camera or behind it. Dividing anyway
    // would mirror it onto the screen as if it stood in front.
    if (c.w <= 0) return std::nullopt;
    return ScreenPoint{(c.x / c.w + 1) * 0.5f * 1280, (1 - c.y / c.w) * 0.5f * 720, true};
}

// Drops w without dividing by it, so it suits model matrices, which leave w at 1, and not a
// projection, where drawnAt is needed.
Vec3 apply(const Mat4& m, Vec3 p) {
    Vec4 r = m * Vec4{p.x, p.y, p.z, 1};
    return {r.x, r.y, r.z};
}

// Fixture for tests that read a view out of a scene with no window. A test calls load, then
// buildView on scene(). The view is a snapshot, so a test that changes the scene builds it again
// before checking. A second load within one test replaces the scene, which the looping tests rely
// on.
class View : public ::testing::Test {
protected:
    // The world is built from types, so types must stay declared ahead of it: members are
    // constructed in declaration order and destroyed in reverse.
    View() : world(std::make_unique<test::World>(types)) {}
    /// Loads a scene of `objects`; the files `pictures` are written beside it (a PNG header each).
    void load(const std::string& objects, const std::string& materials = "[]",
              std::initializer_list<const char*> pictures = {}) {
        // The pictures are written before the scene is loaded, so a scene that names one finds the
        // file already beside it.
        for (const char* p : pictures) world->dir.write(p, test::pngHead(8, 8));
        // Both arguments are pasted in as raw JSON, so each must be a complete array. A mistake in
        // one shows up when the scene loads, not here.
        world->scene(0, R"({"materials": )" + materials + R"(, "objects": )" + objects + "}");
        world->load(0);
    }
    // Dereferenced without a check, so a test loads a scene before it calls this.
    Scene& scene() { return *world->engine->scene(); }
    // Also used for objects that are switched off, such as "menu" and "hiddenButton" below, which
    // is why it searches with findAny. The name must exist in the scene, since the result is
    // dereferenced unchecked.
    GameObject& obj(const char* name) { return *scene().findAny(name); }

    ScriptTypes types;
    std::unique_ptr<test::World> world;
};

// Compares two separate routes from world to screen: the matrix the picture is drawn with and
// worldToScreen, which taps are aimed by. If they drifted apart, a player would tap beside the
// thing they see.
TEST_F(View, WorldIsDrawnWhereTapsAreAimed) {
    // A camera turned on all three axes, as the town's cameras and close-ups are.
    load(R"([{"name": "cam", "position": [3, 7, -12], "rotation": [28, -35, 6],
              "components": [{"type": "Camera", "fov": 47, "near": 0.3, "far": 300}]}])");
    SceneView v = buildView(scene());
    ASSERT_TRUE(v.hasCamera);
    const Camera& cam = *obj("cam").get<Camera>();
    int checked = 0;
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{-6, 1, 4}, Vec3{5, -2, 20}, Vec3{-20, 3, 40}, Vec3{1, 12, 2}}) {
        auto tap = worldToScreen(cam, p, 1280, 720);
        auto drawn = drawnAt(v.viewProjection, p);
        // Both routes must agree on whether the point can be shown at all. This is an ASSERT
        // because the lines below dereference both results.
        ASSERT_EQ(tap.has_value(), drawn.has_value());
        if (!tap) continue;
        EXPECT_NEAR(drawn->x, tap->x, 0.05) << p.x << "," << p.y << "," << p.z;
        EXPECT_NEAR(drawn->y, tap->y, 0.05) << p.x << "," << p.y << "," << p.z;
        ++checked;
    }
    // Keeps the test from passing on nothing: if the points were skipped as not visible, the
    // comparisons above would never run.
    EXPECT_GE(checked, 3);
    // And back: the tap ray through a drawn point passes through the world point.
    Vec3 p{-6, 1, 4};
    auto drawn = drawnAt(v.viewProjection, p);
    // Goes the other way, from the drawn pixel to a ray. A cosine above 0.99999 between the ray
    // and the true direction allows an error of about a quarter of a degree.
    Ray r = screenRay(cam, drawn->x, drawn->y, 1280, 720);
    Vec3 toP = normalized(p - r.origin);
    EXPECT_GT(dot(toP, r.direction), 0.99999f);
}

// An unturned camera looks along +z, so z = -5 is behind it and z = 5 in front. The first has to
// give no screen point, rather than a mirrored one.
TEST_F(View, PointsBehindTheCameraAreNotDrawnInFront) {
    load(R"([{"name": "cam", "position": [0, 0, 0], "components": [{"type": "Camera"}]}])");
    SceneView v = buildView(scene());
    EXPECT_FALSE(drawnAt(v.viewProjection, {0, 0, -5}));
    EXPECT_TRUE(drawnAt(v.viewProjection, {0, 0, 5}));
}

// Pins the depth range of the projection: after the divide by w the near plane is at -1 and the
// far plane at +1. A 0..1 depth convention would fail on the near plane.
TEST_F(View, DepthSpansNearToFar) {
    Mat4 p = projectionMatrix(60, 16.0f / 9, 0.5f, 200);
    // Two points on the view axis in camera space, where +z is forward, one exactly on each plane.
    Vec4 n = p * Vec4{0, 0, 0.5f, 1}, f = p * Vec4{0, 0, 200, 1};
    EXPECT_NEAR(n.z / n.w, -1, 1e-5);
    EXPECT_NEAR(f.z / f.w, 1, 1e-4);
}

TEST_F(View, ShapesFollowParentsLikeTransformsDo) {
    // A child of a turned, scaled parent: the drawn box's corners are the transform's own points.
    load(R"([{"name": "cam", "components": [{"type": "Camera"}]},
             {"name": "parent", "position": [4, 1, 9], "rotation": [0, 40, 0], "scale": [2, 2, 2],
              "children": [{"name": "box", "position": [1, 0.5, 0], "rotation": [10, 0, 30],
                            "scale": [1, 3, 1],
                            "components": [{"type": "Renderer", "shape": "box", "size": [0.5, 1, 2]}]}]}])");
    SceneView v = buildView(scene());
    // Only the box has a renderer, so its mesh is the one at index 0; the camera and the parent
    // add none.
    ASSERT_EQ(v.meshes.size(), 1u);
    const Transform& t = obj("box").transform();
    for (Vec3 corner : {Vec3{0.5f, 0.5f, 0.5f}, Vec3{-0.5f, 0.5f, -0.5f}, Vec3{0.5f, -0.5f, -0.5f}}) {
        Vec3 drawn = apply(v.meshes[0].model, corner);
        // The drawn mesh is a unit box with corners at 0.5, and its model matrix includes the
        // renderer's size. The transform knows nothing of that size, so it is multiplied in by
        // hand: corner (0.5, 0.5, 0.5) becomes local (0.25, 0.5, 1) for a size of (0.5, 1, 2).
        Vec3 expected = t.toWorld({corner.x * 0.5f, corner.y * 1, corner.z * 2});
        EXPECT_NEAR(drawn.x, expected.x, 1e-4);
        EXPECT_NEAR(drawn.y, expected.y, 1e-4);
        EXPECT_NEAR(drawn.z, expected.z, 1e-4);
    }
}

// A capsule's origin is at its feet, not its middle. Standing at y = 0.5 with a height of 1.8, it
// must reach from 0.5 to 2.3 when its three pieces are taken together.
TEST_F(View, CapsuleStandsOnItsObject) {
    load(R"([{"name": "cam", "components": [{"type": "Camera"}]},
             {"name": "walker", "position": [2, 0.5, 10],
              "components": [{"type": "Renderer", "shape": "capsule", "size": [0.8, 1.8, 0.8]}]}])");
    SceneView v = buildView(scene());
    ASSERT_EQ(v.meshes.size(), 3u);  // body and two round ends
    float low = 1e9f, high = -1e9f;
    for (const MeshDraw& d : v.meshes) {
        // Both ends of each piece go into the minimum and the maximum, so the result does not
        // depend on which way up a piece's model lies.
        float a = apply(d.model, {0, -0.5f, 0}).y, b = apply(d.model, {0, 0.5f, 0}).y;
        low = std::min({low, a, b});
        high = std::max({high, a, b});
    }
    EXPECT_NEAR(low, 0.5f, 1e-5);
    EXPECT_NEAR(high, 0.5f + 1.8f, 1e-5);
}

// Three ways of being left out or kept: a disabled renderer and a child of an inactive parent give
// no mesh, while the active one is drawn in the first of its materials until another is set.
TEST_F(View, OnlyActiveEnabledRenderersAreDrawnInTheirCurrentMaterial) {
    load(R"([{"name": "cam", "components": [{"type": "Camera"}]},
             {"name": "shown", "position": [0, 0, 5],
              "components": [{"type": "Renderer", "shape": "sphere", "materials": ["a", "b"]}]},
             {"name": "off", "position": [0, 0, 5],
              "components": [{"type": "Renderer", "enabled": false}]},
             {"name": "hidden", "active": false, "children": [
                 {"name": "child", "components": [{"type": "Renderer"}]}]}])",
         R"([{"name": "a", "color": [1, 0, 0, 1]}, {"name": "b", "color": [0, 0, 1, 1]}])");
    SceneView v = buildView(scene());
    ASSERT_EQ(v.meshes.size(), 1u);
    // A mesh names its object by index, which lets the view be traced back to the scene without
    // holding pointers into it.
    EXPECT_EQ(v.meshes[0].object, obj("shown").index());
    EXPECT_FLOAT_EQ(v.meshes[0].color.r, 1);
    // The face swaps its shared material: the next frame shows the new colour.
    auto* r = obj("shown").get<Renderer>();
    // Takes the second entry, "b", from the renderer's own material list. The view already built
    // keeps the old colour, so it is built again before the check.
    r->setSharedMaterial(r->materials[1]);
    v = buildView(scene());
    EXPECT_FLOAT_EQ(v.meshes[0].color.r, 0);
    EXPECT_FLOAT_EQ(v.meshes[0].color.b, 1);
}

// Among active cameras the greatest depth wins, whether or not it is marked main. The point (1, 0,
// 0) tells the two apart: with the default 60 degree view it lands near x = 952 from the close-up
// 2 units away, and near x = 702 from the world camera 10 units away.
TEST_F(View, TheShownCameraIsTheDeepestOn) {
    load(R"([{"name": "world", "position": [0, 0, -10], "components": [{"type": "Camera", "depth": 0}]},
             {"name": "closeUp", "position": [0, 0, -2], "components": [{"type": "Camera", "depth": 2, "main": false}]},
             {"name": "thing", "components": [{"type": "Renderer"}]}])");
    auto viaCloseUp = worldToScreen(*obj("closeUp").get<Camera>(), {1, 0, 0}, 1280, 720);
    auto drawn = drawnAt(buildView(scene()).viewProjection, {1, 0, 0});
    EXPECT_NEAR(drawn->x, viaCloseUp->x, 0.05);
    // With the close-up switched off, the view must fall back to the remaining active camera.
    obj("closeUp").setActive(false);
    auto viaWorld = worldToScreen(*obj("world").get<Camera>(), {1, 0, 0}, 1280, 720);
    drawn = drawnAt(buildView(scene()).viewProjection, {1, 0, 0});
    EXPECT_NEAR(drawn->x, viaWorld->x, 0.05);
}

// The only camera is inactive, so nothing can be projected and meshes and labels stay empty,
// although "thing" has both a shape and a label. The panel is placed in screen pixels, needs no
// camera and is still listed.
TEST_F(View, WithoutACameraOnlyTheControlsShow) {
    load(R"([{"name": "cam", "active": false, "components": [{"type": "Camera"}]},
             {"name": "thing", "components": [{"type": "Renderer", "label": "door"}]},
             {"name": "panel", "components": [{"type": "UiRect", "rect": [10, 20, 30, 40]}]}])");
    SceneView v = buildView(scene());
    EXPECT_FALSE(v.hasCamera);
    EXPECT_TRUE(v.meshes.empty());
    EXPECT_TRUE(v.labels.empty());
    ASSERT_EQ(v.ui.size(), 1u);
}

// One label is kept out of three. "behind" is in back of the camera, and "farLeft" is in front of
// it but projects some 20000 pixels off the left edge.
TEST_F(View, LabelsSitOverTheirObjectOnScreenOnly) {
    load(R"([{"name": "cam", "position": [0, 1, -10], "components": [{"type": "Camera"}]},
             {"name": "Lbig", "position": [2, 0, 5],
              "components": [{"type": "Renderer", "shape": "capsule", "size": [0.8, 1.8, 0.8], "label": "Lbig"}]},
             {"name": "behind", "position": [0, 0, -20],
              "components": [{"type": "Renderer", "label": "behind"}]},
             {"name": "farLeft", "position": [-500, 0, 5],
              "components": [{"type": "Renderer", "label": "farLeft"}]}])");
    SceneView v = buildView(scene());
    ASSERT_EQ(v.labels.size(), 1u);
    EXPECT_EQ(v.labels[0].text, "Lbig");
    // The projection of the object's origin, which is at the capsule's feet. The label must share
    // its x but be at least 50 pixels higher: 1.8 units seen from 15 units away are about 75
    // pixels.
    auto base = worldToScreen(*obj("cam").get<Camera>(), {2, 0, 5}, 1280, 720);
    EXPECT_NEAR(v.labels[0].x, base->x, 0.5);
    EXPECT_LT(v.labels[0].y, base->y - 50);  // above the head, not at the feet
}

// What is drawn hides the names and faces behind it, whether or not it has a collider: a wall,
// a notice board in its close-up, a room's shell seen from the street. A see-through thing, one
// the camera stands inside, and one not shown hide nothing; a thing whose top is seen over what
// hides its middle is named; a close-up camera writes no names
// but shows the faces in its picture.
TEST_F(View, ADrawnThingHidesTheNamesAndFacesBehindIt) {
    // One arrangement of the thing between the camera at z = -6 and Vadi at z = 4, with what
    // should still show. A label and a face are judged separately, because a close-up camera drops
    // the names and keeps the faces.
    struct Case {
        const char* what;
        const char* wall;  ///< the thing between the camera and Vadi, its material and its state
        bool names;        ///< the camera writes names
        bool labelShown, faceShown;
    };
    const Case cases[] = {
        {"nothing between", R"("active": false, "position": [0, 1.5, 0], "size": [4, 4, 0.3])", true, true,
         true},
        {"a wall with no collider", R"("position": [0, 1.5, 0], "size": [4, 4, 0.3])", true, false, false},
        {"a low wall, his top and head over it", R"("position": [0, 0.7, 0], "size": [4, 1.4, 0.3])", true,
         true, true},
        {"a see-through pane", R"("position": [0, 1.5, 0], "size": [4, 4, 0.3], "glass": true)", true, true,
         true},
        {"a room's shell round the camera and Vadi", R"("position": [0, 1.5, -3], "size": [12, 6, 20])", true,
         true, true},
        {"a shell round Vadi, the camera outside", R"("position": [0, 1.5, 4], "size": [4, 6, 4])", true,
         false, false},
        {"a close-up's camera", R"("active": false, "position": [0, 1.5, 0], "size": [4, 4, 0.3])", false,
         false, true},
    };
    // Each case loads a scene of its own, so nothing carries over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case text mixes keys of the object with keys of its renderer, and is taken apart
        // here. For the low wall, the position goes to the object and "size": [4, 1.4, 0.3] to the
        // renderer.
        std::string wall = c.wall;
        const bool glass = wall.find("\"glass\"") != std::string::npos;
        // "glass" is a marker for this test and not a scene key: it picks the material and is cut
        // off. It stands last in the text, so it must go before the size is taken, or it would be
        // carried along into the renderer.
        if (glass) wall = wall.substr(0, wall.find(", \"glass\""));
        const std::string size = wall.substr(wall.find("\"size\""));
        // Cuts at the comma before "size", so a case must put at least one other key ahead of it.
        wall = wall.substr(0, wall.find(", \"size\""));
        // The head is turned to look at the camera, and its material name ends in _rest, which
        // makes it a face. The low wall reaches y = 1.4, and the eye at 1.7 sees over it whatever
        // is above about 1.2 at Vadi's distance: his top and his head, but not his middle at 0.9.
        load(
            std::string(
                R"([{"name": "cam", "position": [0, 1.7, -6], "components": [{"type": "Camera", "names": )") +
                (c.names ? "true" : "false") + R"(}]},
             {"name": "vadi", "position": [0, 0, 4],
              "components": [{"type": "Renderer", "shape": "capsule", "size": [0.8, 1.8, 0.8], "label": "Vadi"}],
              "children": [{"name": "head", "position": [0, 1.7, 0], "rotation": [0, 180, 0],
                            "components": [{"type": "Renderer", "shape": "sphere", "size": [0.5, 0.5, 0.5],
                                            "materials": ["vadi_rest"]}]}]},
             {"name": "wall", )" +
                wall + R"(, "components": [{"type": "Renderer", )" + size + R"(, "materials": [")" +
                (glass ? "glass" : "stone") + R"("]}]}])",
            R"([{"name": "vadi_rest", "color": [1, 0.8, 0.6, 1]}, {"name": "stone", "color": [0.5, 0.5, 0.5, 1]},
                 {"name": "glass", "color": [0.6, 0.8, 1, 0.3]}])");
        SceneView v = buildView(scene());
        // The scene has one label and one face, so each count is either 0 or 1 and says directly
        // whether that thing was hidden.
        EXPECT_EQ(v.labels.size(), c.labelShown ? 1u : 0u);
        EXPECT_EQ(v.faces.size(), c.faceShown ? 1u : 0u);
    }
}

// The frame is read from the end of the name, and the underscore is part of the suffix: a bare
// "rest" has none, and "att_rest_" does not end in one. "player_face" has an ending that is not a
// frame.
TEST(FaceFrames, ComeFromTheMaterialNameSuffix) {
    EXPECT_EQ(faceFrameOf("lbig_rest"), FaceFrame::Rest);
    EXPECT_EQ(faceFrameOf("att_talk"), FaceFrame::Talk);
    EXPECT_EQ(faceFrameOf("att_talk2"), FaceFrame::Talk2);  // not mistaken for "talk"
    EXPECT_EQ(faceFrameOf("some_name_blink"), FaceFrame::Blink);
    EXPECT_EQ(faceFrameOf("player_face"), FaceFrame::None);
    EXPECT_EQ(faceFrameOf("rest"), FaceFrame::None);
    EXPECT_EQ(faceFrameOf("att_rest_"), FaceFrame::None);
}

// The frame follows the name of the material being shown, not its place in the list: here the
// second material is a Talk2 frame and the third a Blink.
TEST_F(View, FacesShowTheirCurrentFrame) {
    load(
        R"([{"name": "cam", "position": [0, 1.7, -3], "components": [{"type": "Camera"}]},
             {"name": "head", "position": [0, 1.7, 0],
              "components": [{"type": "Renderer", "shape": "sphere", "size": [0.5, 0.5, 0.5],
                              "materials": ["att_rest", "att_talk2", "att_blink"]}]}])",
        R"([{"name": "att_rest", "color": [1, 0.8, 0.6, 1]}, {"name": "att_talk2", "color": [0.7, 0.5, 0.4, 1]},
             {"name": "att_blink", "color": [0.5, 0.4, 0.3, 1]}])");
    SceneView v = buildView(scene());
    ASSERT_EQ(v.faces.size(), 1u);
    EXPECT_EQ(v.faces[0].frame, FaceFrame::Rest);
    // The head is straight ahead of the camera, so the face is centred across the 1280 pixel
    // screen.
    EXPECT_NEAR(v.faces[0].x, 640, 0.5);
    // 0.25 units at 3 units' distance, 60 degrees over 720 pixels: about 52 pixels.
    EXPECT_NEAR(v.faces[0].radius, 0.25f / (3 * std::tan(0.5236f)) * 360, 1.0);
    auto* r = obj("head").get<Renderer>();
    // Swapping the shared material is enough to change the face, as long as the view is built
    // again.
    r->setSharedMaterial(r->materials[1]);
    EXPECT_EQ(buildView(scene()).faces[0].frame, FaceFrame::Talk2);
    r->setSharedMaterial(r->materials[2]);
    EXPECT_EQ(buildView(scene()).faces[0].frame, FaceFrame::Blink);
}

// An effect keeps its mark while it is not playing; only the playing flag changes. The mark bears
// the label "Smoke", not the object's name.
TEST_F(View, EffectsShowWhetherTheyPlay) {
    load(R"([{"name": "cam", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
             {"name": "freSmoke", "position": [1, 0, 0], "components": [{"type": "ParticleEffect", "label": "Smoke"}]}])");
    SceneView v = buildView(scene());
    ASSERT_EQ(v.plays.size(), 1u);
    EXPECT_EQ(v.plays[0].name, "Smoke");
    EXPECT_FALSE(v.plays[0].playing);
    obj("freSmoke").get<ParticleEffect>()->play();
    EXPECT_TRUE(buildView(scene()).plays[0].playing);
}

/// Screens showing the game's own clips.
class Screens : public View {
protected:
    // The base constructor has already made a world without a codec. It is replaced here, before
    // any test body loads a scene, by one that can read video clips.
    Screens() { world = std::make_unique<test::World>(types, 60, makeFfmpegVideoCodec()); }
};

// Follows a screen in the UI through stopped, playing and paused. The picture is chosen by game
// time, so running the world moves it on by an exact number of pictures.
TEST_F(Screens, AScreenShowsThePictureOfItsClipByGameTimeOnlyWhilePlaying) {
    load(R"([{"name": "panel", "components": [{"type": "UiRect", "rect": [320, 110, 640, 360]},
                                            {"type": "VideoPlayer", "clip": "club"}]}])");
    auto* vp = obj("panel").get<VideoPlayer>();
    SceneView v = buildView(scene());
    ASSERT_EQ(v.videos.size(), 1u);
    ASSERT_EQ(v.ui.size(), 1u);
    // The UI item refers to its screen by index into v.videos, so 0 is the first screen and not a
    // false value.
    EXPECT_EQ(v.ui[0].video, 0);
    EXPECT_TRUE(v.videos[0].inUi);
    EXPECT_TRUE(v.videos[0].readable);
    EXPECT_FALSE(v.videos[0].showing);  // stopped: a dark screen
    EXPECT_EQ(v.videos[0].width, 320);
    vp->play();
    world->run(1.25);
    v = buildView(scene());
    EXPECT_TRUE(v.videos[0].showing);
    // 1.25 seconds at 10 pictures a second is 12.5, rounded down to picture 12.
    EXPECT_EQ(v.videos[0].frame, 12);  // 10 pictures a second
    vp->pause();
    // A further second of game time would move a playing clip on by ten pictures. The paused one
    // must stay at 12.
    world->run(1);
    EXPECT_EQ(buildView(scene()).videos[0].frame, 12);
    EXPECT_TRUE(buildView(scene()).videos[0].showing);  // paused: the picture stays
}

// Looks at the same turned box from both sides. The corners must run top left, top right, bottom
// left as the viewer sees them, so they have to be chosen for the face in use; fixed corners would
// show the picture mirrored from one side.
TEST_F(Screens, AWorldScreenReadsTheRightWayRoundFromEitherSide) {
    // The picture is on the face the camera sees; its left edge is on the viewer's left.
    for (float camZ : {-6.0f, 6.0f}) {
        std::string cam = std::to_string(camZ);
        // The camera at z = +6 is turned by half a circle, so that it looks back at the box.
        std::string yaw = camZ < 0 ? "0" : "180";
        load(R"([{"name": "cam", "position": [0.5, 1, )" + cam + R"(], "rotation": [0, )" + yaw +
             R"(, 0], "components": [{"type": "Camera"}]},
                 {"name": "tv", "position": [0.5, 1, 0], "rotation": [0, 30, 0],
                  "components": [{"type": "VideoPlayer", "clip": "club"},
                                 {"type": "Renderer", "shape": "box", "size": [3.2, 1.8, 0.1]}]}])");
        obj("tv").get<VideoPlayer>()->play();
        SceneView v = buildView(scene());
        ASSERT_EQ(v.videos.size(), 1u) << camZ;
        const VideoScreen& s = v.videos[0];
        EXPECT_FALSE(s.inUi);
        // The corners are projected to the screen, because left and right only have a meaning
        // there: in the world they swap when the camera changes sides.
        auto tl = drawnAt(v.viewProjection, s.corners[0]), tr = drawnAt(v.viewProjection, s.corners[1]);
        auto bl = drawnAt(v.viewProjection, s.corners[2]);
        ASSERT_TRUE(tl && tr && bl) << camZ;
        EXPECT_LT(tl->x, tr->x) << camZ;
        EXPECT_LT(tl->y, bl->y) << camZ;
        // On the near face, a hair in front of the box.
        Vec3 local = obj("tv").transform().rotation().conjugate().rotate(s.corners[0] - Vec3{0.5f, 1, 0});
        // In the box's own frame the face is at 0.05, half of its 0.1 thickness. The picture sits
        // 0.005 further out, so that it does not fight with the surface for the same depth.
        EXPECT_NEAR(std::abs(local.z), 0.055f, 1e-4) << camZ;
        // The offset must be on the camera's side. A turn of 30 degrees is too small to bring the
        // other face round to the viewer.
        EXPECT_EQ(local.z < 0, camZ < 0) << camZ;
    }
}

// The screen stays in the list although its clip cannot be read, which leaves something to hang
// the message on. Asking it to play does not make it count as showing.
TEST_F(Screens, AScreenWhoseClipCannotBeReadSaysSo) {
    load(R"([{"name": "panel", "components": [{"type": "UiRect", "rect": [320, 110, 640, 360]},
                                            {"type": "VideoPlayer", "clip": "no-such-clip"}]}])");
    obj("panel").get<VideoPlayer>()->play();
    SceneView v = buildView(scene());
    ASSERT_EQ(v.videos.size(), 1u);
    EXPECT_FALSE(v.videos[0].readable);
    EXPECT_FALSE(v.videos[0].showing);
}

TEST_F(View, ControlsInSceneOrderWithTheirState) {
    load(
        R"([{"name": "back", "components": [{"type": "UiRect", "rect": [0, 0, 1280, 720], "color": [0, 0, 0, 1]}]},
             {"name": "menu", "active": false, "children": [{"name": "hiddenButton", "components": [{"type": "UiRect"}]}]},
             {"name": "ok", "components": [{"type": "UiRect", "rect": [100, 200, 110, 56]}]},
             {"name": "named", "components": [{"type": "UiRect"}, {"type": "Text", "text": "Look", "size": 30}]},
             {"name": "volume", "components": [{"type": "UiRect", "rect": [0, 0, 200, 20]}]},
             {"name": "picture", "components": [{"type": "UiRect", "image": "street.png"}]}])",
        "[]", {"street.png"});
    // Controls made here: a scene file's controls must name a script to call.
    auto slider = std::make_unique<Slider>();
    // Set up so that the handle stands a quarter of the way along: (5 - 0) / (20 - 0) = 0.25,
    // checked further down.
    slider->value = 5, slider->min = 0, slider->max = 20;
    obj("volume").add(std::move(slider));
    // The first pair is written out in full to give the list its element type; the others are
    // converted to it. The label "ignored" is there to lose against the text on the same object.
    for (auto [name, label] : {std::pair{"hiddenButton", "x"}, {"ok", "OK"}, {"named", "ignored"}}) {
        auto b = std::make_unique<Button>();
        b->label = label;
        obj(name).add(std::move(b));
    }
    SceneView v = buildView(scene());
    // Back, ok, named, volume and picture, in the order of the scene. The menu has no rectangle of
    // its own, and its button is left out while the menu is inactive.
    ASSERT_EQ(v.ui.size(), 5u);
    EXPECT_EQ(v.ui[0].object, obj("back").index());
    EXPECT_FALSE(v.ui[0].button);
    EXPECT_EQ(v.ui[1].text, "OK");
    EXPECT_TRUE(v.ui[1].button);
    EXPECT_FLOAT_EQ(v.ui[1].x, 100);
    EXPECT_FLOAT_EQ(v.ui[1].h, 56);
    EXPECT_EQ(v.ui[2].text, "Look");  // the text label on a button wins over its own label
    EXPECT_FLOAT_EQ(v.ui[2].fontSize, 30);
    EXPECT_TRUE(v.ui[3].slider);
    EXPECT_FLOAT_EQ(v.ui[3].sliderPosition, 0.25f);
    EXPECT_EQ(v.ui[4].image, "street.png");
    // The item carries both the name given in the scene and the full path, resolved against the
    // scene's directory.
    EXPECT_EQ(v.ui[4].imageFile, (world->dir.path() / "street.png").string());
    // Activating the parent is enough to bring its child button into the list, making six.
    obj("menu").setActive(true);
    EXPECT_EQ(buildView(scene()).ui.size(), 6u);
}

// The pin maps a square of the world, -5 to 5, onto a 100 pixel square at (100, 100). The walker
// at the origin is in the middle, which is pixel 150; half of the 10 pixel pin is taken off to
// centre it, giving 145.
TEST_F(View, AMapPinIsDrawnOnlyWhereItsObjectStandsOnTheMap) {
    load(R"([{"name": "walker", "position": [0, 0, 0]},
             {"name": "pin", "components": [{"type": "UiRect", "rect": [0, 0, 10, 10], "color": [0, 0, 1, 1]},
                {"type": "MapPin", "follow": "walker", "areas": [[-5, -5, 5, 5, 100, 100, 100, 100]]}]}])");
    SceneView on = buildView(scene());
    ASSERT_EQ(on.ui.size(), 1u);
    EXPECT_FLOAT_EQ(on.ui[0].x, 145);
    EXPECT_FLOAT_EQ(on.ui[0].y, 145);
    // x = 20 lies outside the one mapped area, so the pin has nowhere to be and must vanish, not
    // stick to the edge.
    obj("walker").transform().setPosition({20, 0, 0});
    // A frame is run between the move and the next look at the view, so that the pin can follow
    // its object.
    world->engine->runFrame();
    EXPECT_TRUE(buildView(scene()).ui.empty());
}

// Only voice lines with a caption count: "bang" is an effect and "silent" has no text. A line is
// listed from the moment it starts until it runs out or is stopped.
TEST_F(View, CaptionsOfPlayingVoiceLinesNewestFirst) {
    load(R"([{"name": "cam", "components": [{"type": "Camera"}]},
             {"name": "first", "components": [{"type": "AudioSource", "kind": "voice", "length": 2, "caption": "You: hello",
                                               "captionColor": [0.5, 0.8, 1, 1]}]},
             {"name": "second", "components": [{"type": "AudioSource", "kind": "voice", "length": 2, "caption": "Lbig: hi"}]},
             {"name": "bang", "components": [{"type": "AudioSource", "kind": "effect", "length": 2, "caption": "bang"}]},
             {"name": "silent", "components": [{"type": "AudioSource", "kind": "voice", "length": 2}]}])");
    auto src = [&](const char* n) { return obj(n).get<AudioSource>(); };
    EXPECT_TRUE(playingCaptions(scene()).empty());
    src("second")->play();
    world->run(0.5);
    src("first")->play();
    src("bang")->play();
    src("silent")->play();
    // The first colour comes from the scene. The second line gives none, so it is compared with
    // the default of a fresh AudioClip.
    const CaptionLine you{"You", "hello", {0.5f, 0.8f, 1, 1}}, lbig{"Lbig", "hi", AudioClip{}.captionColor};
    EXPECT_EQ(playingCaptions(scene()), (std::vector<CaptionLine>{you, lbig}));
    // The second line has now played for 0.5 + 1.6 = 2.1 of its 2 seconds, the first for only 1.6.
    world->run(1.6);  // the second line has run out, the first has not
    EXPECT_EQ(playingCaptions(scene()), (std::vector<CaptionLine>{you}));
    src("first")->stop();
    EXPECT_TRUE(playingCaptions(scene()).empty());
}

// The cut is made at the first colon followed by a space, and both characters are dropped. Without
// a name in front of it the caption stays whole, as words with no speaker.
TEST(Captions, TheSpeakerIsTheWordsBeforeTheFirstColon) {
    struct Case {
        const char* caption;
        const char* speaker;
        const char* words;
    };
    const Case cases[] = {
        {"Lbig: Seven pieces: remember?", "Lbig", "Seven pieces: remember?"},  // only the first ": "
        {"(knead, slap, knead)", "", "(knead, slap, knead)"},                  // nobody named
        {": hello", "", ": hello"},                                            // no name before it
        {"Time:12", "", "Time:12"},                                            // a colon without a space
    };
    for (const Case& c : cases) {
        CaptionLine line = splitCaption(c.caption, {});
        EXPECT_EQ(line.speaker, c.speaker) << c.caption;
        EXPECT_EQ(line.words, c.words) << c.caption;
    }
}

// A size outside 0 to 2, as a bad stored setting might hold, gives the default size and not an
// error.
TEST(Captions, ThreeSizesAndTheDefaultForAnythingElse) {
    EXPECT_LT(captionTextSize(0), captionTextSize(1));
    EXPECT_LT(captionTextSize(1), captionTextSize(2));
    for (int odd : {-1, 3, 99}) EXPECT_EQ(captionTextSize(odd), captionTextSize(kDefaultCaptionSize)) << odd;
}

// A font of fixed-width letters: 0.5 of the size each, rows of 1.2 times the size.
std::pair<float, float> fixedFont(float size, const std::string& text, float wrap) {
    // Stands in for a real font, so that the layout can be checked with exact numbers. At size 20
    // a letter is 10 wide: "abcde" wrapped at 30 makes rows of three and two letters and measures
    // 30 by 48.
    float letter = size * 0.5f, widest = 0, row = 0;
    int rows = 1;
    for (char ch : text) {
        // The row > 0 test puts at least one letter in each wrapped row. Without it, a width
        // narrower than a letter would add an empty row before the first one.
        if (ch == '\n' || (row + letter > wrap && row > 0)) {
            widest = std::max(widest, row);
            row = 0;
            ++rows;
            // A line break ends the row but takes up no width itself. A letter that did not fit
            // falls through and begins the new row.
            if (ch == '\n') continue;
        }
        row += letter;
    }
    // The last row has not been compared yet, since the loop does so only when a row ends. Empty
    // text counts as one row of no width.
    return {std::max(widest, row), rows * size * 1.2f};
}

// The comparisons are strict, so a caption that ends exactly where a control begins does not
// overlap it.
bool overlaps(const CaptionBox& b, const UiItem& u) {
    return b.x < u.x + u.w && u.x < b.x + b.w && b.y < u.y + u.h && u.y < b.y + b.h;
}

// The button flag is what makes this a control the captions must avoid; a plain rectangle has none
// of the flags set.
UiItem control(float x, float y, float w, float h) {
    UiItem u;
    u.x = x, u.y = y, u.w = w, u.h = h, u.button = true;
    return u;
}

// Like control, but flagged as a notice and not as a button: captions must keep clear of it
// although it cannot be tapped.
UiItem notice(float x, float y, float w, float h) {
    UiItem u;
    u.x = x, u.y = y, u.w = w, u.h = h, u.notice = true;
    return u;
}

// Two long captions are laid out against six arrangements of controls at all three text sizes. The
// longest text at the largest size is the hardest to place, so the loops cover each combination.
TEST(Captions, NewestOnTopAndClearOfEveryControl) {
    const std::vector<CaptionLine> lines = {
        {"You",
         "Two gears and two fuses. I'll keep my eyes on the ground and bring them to the workshop.",
         {}},
        {"Pman",
         "Broken? It's starving. My workshop machine needs two gears and two fuses, and I have none left. "
         "They rolled off somewhere in the streets. Bring me all four, fit them into its face.",
         {}},
    };
    struct Case {
        const char* screen;
        std::vector<UiItem> ui;
    };
    const Case cases[] = {
        {"no controls", {}},
        {"the skip button at the bottom right", {control(1090, 640, 160, 56)}},
        {"the map button at the bottom left", {control(20, 590, 110, 56)}},
        {"a wide control across the bottom middle", {control(340, 600, 600, 90)}},
        {"buttons at both sides and the middle",
         {control(1090, 640, 160, 56), control(20, 590, 110, 56), control(560, 650, 160, 50)}},
        {"the save notice at the bottom middle", {notice(520, 652, 240, 48)}},
    };
    for (const Case& c : cases) {
        for (int size = 0; size < 3; ++size) {
            auto boxes = layoutCaptions(lines, c.ui, captionTextSize(size), fixedFont);
            ASSERT_EQ(boxes.size(), lines.size()) << c.screen;
            // The boxes come back in the order of the lines, newest first, so box 0 must end above
            // the start of box 1. The 0.01 allows for rounding where they touch.
            EXPECT_LT(boxes[0].y + boxes[0].h, boxes[1].y + 0.01f) << c.screen << ": the newest is on top";
            for (const CaptionBox& b : boxes) {
                EXPECT_GE(b.x, 0) << c.screen;
                EXPECT_LE(b.x + b.w, 1280) << c.screen;
                EXPECT_GE(b.y, 0) << c.screen;
                for (const UiItem& u : c.ui) EXPECT_FALSE(overlaps(b, u)) << c.screen << ", size " << size;
            }
        }
    }
}

// Items later in the list lie on top of earlier ones. A control beneath a cover that blocks
// touches cannot be used, so the caption may sit where it would without it; with the order
// reversed, the control counts again.
TEST(Captions, AControlUnderACoverThatTakesTheTouchesDoesNotMoveThem) {
    const std::vector<CaptionLine> lines = {
        {"Narrator", "Long ago, seven pieces were lost in this town.", {}}};
    // Built with the helper for its full-screen rectangle, then changed from a button to something
    // that merely blocks. Left as a button, it would be an obstacle covering the whole screen.
    UiItem cover = control(0, 0, 1280, 720);
    cover.button = false;
    cover.blocks = true;
    const std::vector<UiItem> none, under = {control(540, 650, 200, 50), cover};
    const auto free = layoutCaptions(lines, none, captionTextSize(1), fixedFont);
    const auto covered = layoutCaptions(lines, under, captionTextSize(1), fixedFont);
    ASSERT_EQ(covered.size(), 1u);
    // The caption has to be exactly where it was with no controls, not just somewhere on the
    // screen.
    EXPECT_FLOAT_EQ(covered[0].y, free[0].y);
    // The same control over the cover keeps the caption off it.
    const std::vector<UiItem> over = {cover, control(540, 650, 200, 50)};
    // The text and size are the same, so the free caption's height serves here too. Its lower edge
    // must stay above 650, where the control begins.
    EXPECT_LT(layoutCaptions(lines, over, captionTextSize(1), fixedFont)[0].y + free[0].h, 650.0f);
}

}  // namespace

// --- What is in view: names, effect marks and the things the player asks to see ------------------

/// A street seen from eye height: Vadi in the open, someone behind a wall, someone beyond reading
/// distance, an item on the ground, a place that shows no shape, and fre's smoke on both sides
/// of the wall.
class InView : public ::testing::Test {
protected:
    // The wall covers x from -1.5 to 1.5 at z = 0, and the places are chosen around it. Vadi and
    // the gear are clear of its edges, while Hidden is straight behind. The sight line to the
    // board at (-2, 1.1, 3) crosses z = 0 at x = -1.54, just past the edge, so moving the board or
    // the camera a little would change what is expected.
    void SetUp() override {
        world.scene(0, R"({"objects": [
  {"name": "cam", "position": [0, 1.6, -10], "components": [{"type": "Camera"}]},
  {"name": "ground", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "size": [60, 0.2, 120]}]},
  {"name": "wall", "position": [0, 1.5, 0], "components": [{"type": "Renderer", "size": [3, 3, 0.3]},
                                                           {"type": "BoxCollider", "size": [3, 3, 0.3]}]},
  {"name": "vadi", "position": [2.5, 0, 0],
   "components": [{"type": "Renderer", "shape": "capsule", "size": [0.8, 1.8, 0.8], "label": "Vadi"},
                  {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]},
  {"name": "hidden", "position": [0, 0, 4],
   "components": [{"type": "Renderer", "shape": "capsule", "size": [0.8, 1.8, 0.8], "label": "Hidden"},
                  {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]},
  {"name": "far", "position": [-3, 0, 30],
   "components": [{"type": "Renderer", "shape": "capsule", "size": [0.8, 1.8, 0.8], "label": "Far"}]},
  {"name": "gear", "position": [-2.5, 0.2, 1], "components": [{"type": "Renderer", "size": [0.4, 0.4, 0.4], "label": "Gear"}]},
  {"name": "board", "position": [-2, 1.1, 3]},
  {"name": "away", "active": false, "position": [2, 0, 1], "components": [{"type": "Renderer", "label": "Away"}]},
  {"name": "smokeHere", "position": [2.5, 1.9, 0], "components": [{"type": "ParticleEffect", "label": "Smoke"}]},
  {"name": "smokeBehind", "position": [0, 2.5, 4], "components": [{"type": "ParticleEffect", "label": "Hidden smoke"}]}
]})");
        world.load(0);
    }
    // Returns a pointer, unlike the helper of the same name in View, because the list of things
    // asked for holds pointers.
    GameObject* obj(const char* name) { return world.engine->scene()->findAny(name); }
    ScriptTypes types;
    // Uses real physics, so the colliders in the scene take part. It is built from types, which
    // must therefore stay declared first.
    test::World world{types, makeBulletPhysics()};
};

// Vadi and the gear are named. Hidden is behind the wall, Far is 40 units away and Away is
// inactive. Of the two effects only the one beside Vadi is in the open.
TEST_F(InView, NamesAndEffectMarksOnlyForWhatIsNotBehindAWallOrTooFar) {
    SceneView v = buildView(*world.engine->scene());
    std::vector<std::string> names;
    for (const WorldLabel& l : v.labels) names.push_back(l.text);
    EXPECT_EQ(names, (std::vector<std::string>{"Vadi", "Gear"}));
    ASSERT_EQ(v.plays.size(), 1u);
    EXPECT_EQ(v.plays[0].name, "Smoke") << "the player's word, never the effect's object name";
    // Take the wall away and the one behind it is named too.
    obj("wall")->setActive(false);
    v = buildView(*world.engine->scene());
    // Vadi, Hidden and Gear. Removing the wall does nothing for Far, which is still too distant,
    // or for Away, which is still switched off.
    EXPECT_EQ(v.labels.size(), 3u);
    EXPECT_EQ(v.plays.size(), 2u);
}

TEST_F(InView, TheThingsAskedForAreMarkedWhenInView) {
    // The list mixes what can be seen with what cannot, and ends in a null object, which must be
    // passed over. The board has no renderer, so it is known only by its position.
    std::vector<Tappable> asked = {
        {obj("vadi"), "Vadi"},          {obj("hidden"), "Hidden"}, {obj("far"), "Far"}, {obj("gear"), "Gear"},
        {obj("board"), "Notice board"}, {obj("away"), "Away"},     {nullptr, "nothing"}};
    SceneView v = buildView(*world.engine->scene());
    // Adds the marks to a view that is already built. They come out in the order asked, which the
    // indexes below depend on.
    addReveals(v, *world.engine, asked);
    std::vector<std::string> marked;
    for (const TapMark& m : v.reveals) marked.push_back(m.label);
    EXPECT_EQ(marked, (std::vector<std::string>{"Vadi", "Gear", "Notice board"}));
    // What shows a shape is outlined round the box the screen shows of it; a place is ringed.
    ASSERT_EQ(v.reveals.size(), 3u);
    const TapMark& vadi = v.reveals[0];
    EXPECT_TRUE(vadi.outlined);
    EXPECT_LT(vadi.left, vadi.x);
    EXPECT_GT(vadi.right, vadi.x);
    EXPECT_LT(vadi.top, vadi.y);
    EXPECT_GT(vadi.bottom, vadi.y);
    auto feet = worldToScreen(*obj("cam")->get<Camera>(), {2.5, 0, 0}, 1280, 720);
    // The near side of the capsule's box is 0.4 units closer than its feet, 9.6 units instead of
    // 10. That puts its lower edge about 4 pixels further down the screen, and the tolerance of 6
    // leaves room for it.
    EXPECT_NEAR(vadi.bottom, feet->y, 6.0);
    // Index 2 is the notice board, which has no shape to draw an outline round.
    EXPECT_FALSE(v.reveals[2].outlined);
    // The same list, headless, as the engine computes it.
    EXPECT_EQ(revealInView(*world.engine, asked).size(), 3u);
    // Under an on-screen control a thing cannot be tapped, and is not marked there.
    GameObject& button = world.engine->scene()->createObject("button", nullptr);
    auto& rect = button.add(std::make_unique<UiRect>());
    // A 40 pixel square centred on Vadi's mark, so that the point where he would be tapped belongs
    // to the button.
    rect.x = vadi.x - 20, rect.y = vadi.y - 20, rect.w = rect.h = 40;
    button.add(std::make_unique<Button>());
    // A second view, not a new value for v: vadi refers to an element of v.reveals, and assigning
    // to v could leave that reference dangling.
    SceneView covered = buildView(*world.engine->scene());
    addReveals(covered, *world.engine, asked);
    EXPECT_EQ(covered.reveals.size(), 2u);
}

namespace {

using namespace engine;
using namespace engine::desktop;

// A sign is written on the face of its box the camera sees, its corners in reading order on the
// screen from either side; a sign whose box is not drawn is not written.
TEST_F(View, ASignIsOnTheFaceTheCameraSeesInReadingOrder) {
    // Seen from both sides, since corners fixed to one face would read backwards from the other.
    for (float camZ : {-8.0f, 8.0f}) {
        SCOPED_TRACE(camZ);
        load(R"([{"name": "cam", "position": [0, 1.5, )" + std::to_string(camZ) + R"(], "rotation": [0, )" +
             (camZ < 0 ? "0" : "180") + R"(, 0], "components": [{"type": "Camera"}]},
                 {"name": "sign", "position": [0, 1.5, 0],
                  "components": [{"type": "Renderer", "shape": "box", "size": [2, 1, 0.1]},
                                 {"type": "Sign", "text": "8\nWorkshop"}]},
                 {"name": "unseen", "position": [3, 1.5, 0],
                  "components": [{"type": "Renderer", "shape": "box", "enabled": false},
                                 {"type": "Sign", "text": "9"}]}])");
        SceneView v = buildView(scene());
        // Two signs are in the scene. The one on the disabled box must not be written, or its text
        // would hang in the air.
        ASSERT_EQ(v.signs.size(), 1u);
        const SignFace& f = v.signs[0];
        EXPECT_EQ(f.text, "8\nWorkshop");
        const Camera& cam = *obj("cam").get<Camera>();
        auto tl = worldToScreen(cam, f.corners[0], 1280, 720),
             tr = worldToScreen(cam, f.corners[1], 1280, 720),
             bl = worldToScreen(cam, f.corners[2], 1280, 720);
        ASSERT_TRUE(tl && tr && bl);
        EXPECT_LT(tl->x, tr->x) << "left to right";
        EXPECT_LT(tl->y, bl->y) << "top to bottom";
        // On the near face, a hair in front of the box.
        EXPECT_NEAR(std::abs(f.corners[0].z), 0.055f, 0.001f);
        // The sign is not turned and stands at z = 0, so world z is enough to tell the faces
        // apart. The near face is closer to the camera than the centre of the box: 7.945 against 8
        // units.
        EXPECT_LT(std::abs(f.corners[0].z - camZ), std::abs(camZ));
    }
}

/// Every character half as wide as the line is high.
float halfWide(const std::string& text, float height) {
    return float(text.size()) * 0.5f * height;
}

// The first line is asked for at 0.5 high and the rest at 0.38. "Medical room" would be 12 x 0.5 x
// 0.38 = 2.28 wide on a face of 1.6, so it breaks into words. The 16 letters of "Recitalkioskhall"
// need 3.04 and have no break, so the sign shrinks. Four lines need 0.5 + 3 x 0.38 = 1.64 of
// height where there is 1.1, and shrink as well.
TEST(SignLayout, LinesFitTheFaceCentredAndTheLeadIsLarger) {
    struct Row {
        const char* what;
        std::string text;
        float width, height;
        std::vector<std::string> lines;
        bool shrunk;  ///< made smaller than asked to fit
    };
    const Row rows[] = {
        {"number and place", "8\nWorkshop", 2.3f, 1.1f, {"8", "Workshop"}, false},
        {"number alone", "32", 2.3f, 1.1f, {"32"}, false},
        {"a place too wide breaks between its words",
         "15\nMedical room",
         1.6f,
         1.6f,
         {"15", "Medical", "room"},
         false},
        {"a word too wide for the face is made smaller",
         "21\nRecitalkioskhall",
         1.6f,
         1.1f,
         {"21", "Recitalkioskhall"},
         true},
        {"too many lines for the face are made smaller",
         "1\n2\n3\n4",
         2.3f,
         1.1f,
         {"1", "2", "3", "4"},
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto lines = layoutSign(r.text, 0.38f, 0.5f, r.width, r.height, halfWide);
        ASSERT_EQ(lines.size(), r.lines.size());
        // Start at the opposite ends, so that the first line sets both; the loop then widens them
        // to the extent of the whole block.
        float top = r.height, bottom = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const SignLine& l = lines[i];
            EXPECT_EQ(l.text, r.lines[i]);
            float w = halfWide(l.text, l.height);
            EXPECT_GE(l.x, 0);
            EXPECT_LE(l.x + w, r.width + 1e-4f);
            // Each line is centred by its own width, so a short number stands over the middle of
            // the longer place name.
            EXPECT_NEAR(l.x + w / 2, r.width / 2, 1e-4f) << "centred across";
            top = std::min(top, l.y), bottom = std::max(bottom, l.y + l.height);
        }
        EXPECT_GE(top, 0);
        EXPECT_LE(bottom, r.height + 1e-4f);
        // The space above the block equals the space below it, measured from the lines' real
        // heights.
        EXPECT_NEAR(top, r.height - bottom, 1e-4f) << "centred down";
        EXPECT_GT(lines[0].height, lines.back().height - 1e-4f) << "the number at least as large";
        // The first line falls below its 0.5 exactly in the cases marked as shrunk. In the row
        // with the overlong word, the number is made smaller too, although it would fit by itself.
        EXPECT_EQ(lines[0].height < 0.5f - 1e-4f, r.shrunk);
    }
}

}  // namespace
