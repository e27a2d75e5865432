// What the window draws over what, from pictures of it (run under Xvfb by with_display.sh): names
// of the world sit under every panel and control, a caption never covers a notice, and a face
// shows on the side its head is turned to.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/desktop/desktop_backend.h"
#include "engine/internal/engine.h"
#include "engine/internal/scene.h"
#include "support/fixture.h"
#include "window_picture.h"

namespace {

using namespace engine;
using namespace engine::desktop;
using test::Shot;

/// A window showing the scene `scene0.json` of a test of its own.
class Drawing : public ::testing::Test {
protected:
    void open(const std::string& scene) {
        dir.write("scene0.json", scene);
        std::string error;
        EngineConfig config;
        config.sceneDir = dir.path().string();
        if (!test::openWindow(types, {}, std::move(config), 0, backend, eng, error))
            GTEST_SKIP() << "no window: " << error;
        eng->runFrame();
    }
    void TearDown() override {
        eng.reset();
        backend.reset();
    }
    Shot shoot(const std::string& name) { return test::takePicture(*backend, (dir.path() / name).string()); }
    GameObject& obj(const char* n) { return *eng->scene()->findAny(n); }

    /// Fraction of the pixels of a rectangle (window pixels) that differ between two pictures.
    static double differs(const Shot& a, const Shot& b, int x, int y, int w, int h) {
        long n = 0, changed = 0;
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px, ++n) {
                const unsigned char *p = a.at(px, py), *q = b.at(px, py);
                if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12) ++changed;
            }
        return n ? double(changed) / double(n) : 0;
    }

    ScriptTypes types;
    test::TempDir dir;
    std::unique_ptr<DesktopBackend> backend;
    std::unique_ptr<Engine> eng;
};

// A named box in the middle of the view and, over where its name is drawn, a see-through panel
// or a button (as the bag, the map and the pause button are over the town).
const char* kLabelScene = R"({"objects": [
  {"name": "cam", "position": [0, 2, -8], "components": [{"type": "Camera"}]},
  {"name": "box", "position": [0, 1, 0],
   "components": [{"type": "Renderer", "shape": "box", "size": [1, 1, 1], "label": "Hamlet"},
                  {"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"name": "panel", "active": false,
   "components": [{"type": "UiRect", "rect": [340, 100, 600, 400], "color": [0.1, 0.1, 0.2, 0.85]}]},
  {"name": "button", "active": false,
   "components": [{"type": "UiRect", "rect": [560, 200, 160, 200], "color": [0.2, 0.2, 0.2, 0.8]},
                  {"type": "Text", "text": "Pause"}]}
]})";

TEST_F(Drawing, ANameOfTheWorldSitsUnderEveryPanelAndControl) {
    open(kLabelScene);
    if (!backend) return;
    Renderer& box = *obj("box").get<Renderer>();
    auto pictures = [&](const char* over) {
        box.label = "Hamlet";
        Shot named = shoot(std::string(over) + "_named.png");
        box.label.clear();
        Shot plain = shoot(std::string(over) + "_plain.png");
        return std::pair{named, plain};
    };
    // Nothing over it: the name shows, just over the box.
    auto [named, plain] = pictures("nothing");
    ASSERT_FALSE(named.rgb.empty() || plain.rgb.empty());
    EXPECT_GT(differs(named, plain, 340, 100, 600, 400), 0.001) << "the name is drawn at all";
    for (const char* over : {"panel", "button"}) {
        SCOPED_TRACE(over);
        obj(over).setActive(true);
        eng->runFrame();
        auto [n, p] = pictures(over);
        ASSERT_FALSE(n.rgb.empty() || p.rgb.empty());
        EXPECT_EQ(differs(n, p, 0, 0, n.w, n.h), 0) << "the name shows through";
        obj(over).setActive(false);
    }
}

// A line being said, and the save notice at the bottom middle where its caption would go.
const char* kCaptionScene = R"({"objects": [
  {"name": "cam", "position": [0, 2, -8], "components": [{"type": "Camera"}]},
  {"name": "line", "components": [{"type": "AudioSource", "clip": "line", "length": 30, "kind": "voice",
     "caption": "Lbig: Finally, you're awake. Everyone's been waiting for you, and the town has been waiting longer.",
     "playOnStart": true}]},
  {"name": "saved", "components": [{"type": "UiRect", "rect": [520, 652, 240, 48], "color": [0.1, 0.6, 0.2, 1],
                                    "notice": true}]}
]})";

TEST_F(Drawing, ACaptionNeverCoversANotice) {
    open(kCaptionScene);
    if (!backend) return;
    const Shot shot = shoot("caption.png");
    ASSERT_FALSE(shot.rgb.empty());
    auto share = [&](int x, int y, int w, int h, auto is) {
        long n = 0, hits = 0;
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px, ++n) hits += is(shot.at(px, py)) ? 1 : 0;
        return double(hits) / double(n);
    };
    auto green = [](const unsigned char* p) {
        return std::abs(p[0] - 26) + std::abs(p[1] - 153) + std::abs(p[2] - 51) < 12;
    };
    auto dark = [](const unsigned char* p) { return p[0] + p[1] + p[2] < 250; };  // the sky sums to over 500
    EXPECT_GT(share(520, 652, 240, 48, green), 0.99) << "the notice is covered";
    EXPECT_GT(share(140, 540, 1000, 100, dark), 0.2) << "the caption is drawn, above the notice";
}

// Three heads side by side at eye height, each with a face frame: straight at the camera, turned
// away from it, and turned half toward the camera and half to the right of the picture (+x).
const char* kFaceScene = R"({"materials": [{"name": "head_rest", "color": [0.95, 0.85, 0.7]}], "objects": [
  {"name": "cam", "position": [0, 1.7, -4], "components": [{"type": "Camera"}]},
  {"name": "toward", "position": [0, 1.7, 0], "rotation": [0, 180, 0],
   "components": [{"type": "Renderer", "shape": "sphere", "size": [1, 1, 1], "materials": ["head_rest"]}]},
  {"name": "away", "position": [-1.6, 1.7, 0],
   "components": [{"type": "Renderer", "shape": "sphere", "size": [1, 1, 1], "materials": ["head_rest"]}]},
  {"name": "aside", "position": [1.6, 1.7, 0], "rotation": [0, 135, 0],
   "components": [{"type": "Renderer", "shape": "sphere", "size": [1, 1, 1], "materials": ["head_rest"]}]}
]})";

TEST_F(Drawing, AFaceShowsOnTheSideItsHeadIsTurnedTo) {
    open(kFaceScene);
    if (!backend) return;
    const Shot shot = shoot("faces.png");
    ASSERT_FALSE(shot.rgb.empty());
    // Each head's middle on the screen, and the dark strokes of eyes and mouth around it.
    struct Row {
        const char* head;
        bool seen;
        float side;  ///< where the strokes lie from the head's middle: 0 centred, > 0 to the right
    };
    const Row rows[] = {{"toward", true, 0}, {"away", false, 0}, {"aside", true, 1}};
    const Camera& cam = *obj("cam").get<Camera>();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.head);
        auto mid = worldToScreen(cam, obj(r.head).transform().position(), shot.w, shot.h);
        ASSERT_TRUE(mid);
        const int half = int(shot.w * 0.09f);  // about the head's radius on the screen
        long strokes = 0;
        double sumX = 0;
        for (int y = int(mid->y) - half; y < int(mid->y) + half; ++y)
            for (int x = int(mid->x) - half; x < int(mid->x) + half; ++x) {
                const unsigned char* p = shot.at(x, y);
                if (p[0] < 50 && p[1] < 50 && p[2] < 50) ++strokes, sumX += x;
            }
        if (!r.seen) {
            EXPECT_EQ(strokes, 0) << "a face on the back of the head";
            continue;
        }
        ASSERT_GT(strokes, 20) << "no face";
        const double offset = sumX / double(strokes) - mid->x;
        if (r.side == 0)
            EXPECT_LT(std::abs(offset), half * 0.1) << "the face is off the middle";
        else
            EXPECT_GT(offset, half * 0.3) << "the face is not turned aside";
    }
}

// Hamlet with his face toward the camera, a notice board between them drawn with no collider
// (as in a board's close-up), and a close-up camera that writes no names.
const char* kBehindScene = R"({"materials": [{"name": "ham_rest", "color": [1, 0.8, 0.6, 1]},
                                  {"name": "skin", "color": [1, 0.8, 0.6, 1]}, {"name": "board", "color": [0.4, 0.3, 0.2, 1]}],
 "objects": [
  {"name": "cam", "position": [0, 2, -8], "components": [{"type": "Camera"}]},
  {"name": "closeUp", "active": false, "position": [0, 2, -8],
   "components": [{"type": "Camera", "main": false, "depth": 1, "names": false}]},
  {"name": "hamlet", "position": [0, 0, 0],
   "components": [{"type": "Renderer", "shape": "capsule", "size": [0.8, 1.8, 0.8], "label": "Hamlet"}],
   "children": [{"name": "head", "position": [0, 1.7, 0], "rotation": [0, 180, 0],
                 "components": [{"type": "Renderer", "shape": "sphere", "size": [0.6, 0.6, 0.6],
                                 "materials": ["ham_rest", "skin"]}]}]},
  {"name": "board", "active": false, "position": [0, 1.5, -4],
   "components": [{"type": "Renderer", "shape": "box", "size": [5, 4, 0.1], "materials": ["board"]}]}
]})";

TEST_F(Drawing, NoNameOrFaceShowsThroughABoardOrOverACloseUp) {
    open(kBehindScene);
    if (!backend) return;
    Renderer& body = *obj("hamlet").get<Renderer>();
    Renderer& head = *obj("head").get<Renderer>();
    // The picture with the name and the face, and without either (the head's plain skin).
    auto pictures = [&](const char* what) {
        body.label = "Hamlet";
        head.setSharedMaterial(head.materials[0]);
        Shot marked = shoot(std::string(what) + "_marked.png");
        body.label.clear();
        head.setSharedMaterial(head.materials[1]);
        Shot plain = shoot(std::string(what) + "_plain.png");
        return std::pair{marked, plain};
    };
    auto [seen, bare] = pictures("open");
    ASSERT_FALSE(seen.rgb.empty() || bare.rgb.empty());
    EXPECT_GT(differs(seen, bare, 0, 0, seen.w, seen.h), 0.001) << "in the open, the name and face are drawn";

    obj("board").setActive(true);
    eng->runFrame();
    auto [behind, behindBare] = pictures("behind");
    EXPECT_EQ(differs(behind, behindBare, 0, 0, behind.w, behind.h), 0)
        << "the name or face shows through the board";

    // The close-up's camera: the face shows, the name does not.
    obj("board").setActive(false);
    obj("closeUp").setActive(true);
    eng->runFrame();
    head.setSharedMaterial(head.materials[0]);
    body.label = "Hamlet";
    Shot named = shoot("closeup_named.png");
    body.label.clear();
    Shot unnamed = shoot("closeup_unnamed.png");
    EXPECT_EQ(differs(named, unnamed, 0, 0, named.w, named.h), 0) << "a name over a close-up";
}

}  // namespace
