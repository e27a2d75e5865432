// Signs in a real window (run under Xvfb by with_display.sh): a sign's words are written in ink on
// its plate where the camera sees it, and a wall in front of a sign hides its words as it hides
// the plate.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <memory>

#include "engine/desktop/desktop_backend.h"
#include "engine/desktop/view_math.h"
#include "engine/internal/engine.h"
#include "engine/internal/scene.h"
#include "support/fixture.h"

namespace {

using namespace engine;
using namespace engine::desktop;

// Two plates side by side; a wall stands between the camera and the right one.
const char* kScene = R"({"materials": [{"name": "plate", "color": [0.9, 0.9, 0.9]},
                                       {"name": "wall", "color": [0.7, 0.9, 0.7]}], "objects": [
  {"name": "cam", "position": [0, 1.5, -6], "components": [{"type": "Camera"}]},
  {"name": "seen", "position": [-1.5, 1.5, 0],
   "components": [{"type": "Renderer", "shape": "box", "size": [2.4, 1.2, 0.05], "materials": ["plate"]},
                  {"type": "Sign", "text": "8\nWorkshop", "size": 0.4, "leadSize": 0.55, "color": [0, 0, 0, 1]}]},
  {"name": "hidden", "position": [1.5, 1.5, 0],
   "components": [{"type": "Renderer", "shape": "box", "size": [2.4, 1.2, 0.05], "materials": ["plate"]},
                  {"type": "Sign", "text": "8\nWorkshop", "size": 0.4, "leadSize": 0.55, "color": [0, 0, 0, 1]}]},
  {"name": "wall", "position": [1.5, 1.5, -1],
   "components": [{"type": "Renderer", "shape": "box", "size": [2.8, 1.6, 0.1], "materials": ["wall"]}]}
]})";

class SignWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("scene0.json", kScene);
        std::string error;
        DesktopOptions options;
        options.vsync = false;
        backend = DesktopBackend::open(options, error);
        if (!backend) GTEST_SKIP() << "no window: " << error;
        EngineConfig config;
        config.sceneDir = dir.path().string();
        eng = std::make_unique<Engine>(*backend, types, std::move(config));
        eng->log().quiet = true;
        backend->attach(*eng);
        eng->loadSceneNow(0);
    }
    void TearDown() override {
        eng.reset();
        backend.reset();
    }
    /// The share of dark (ink) pixels in the screen rectangle of a box of `size` at `centre`,
    /// a little inside its edges.
    double inkIn(Vec3 centre, Vec3 size) {
        const std::string file = (dir.path() / "signs.png").string();
        std::string error;
        EXPECT_TRUE(backend->present(file, error)) << error;
        int w = 0, h = 0, n = 0;
        std::unique_ptr<unsigned char, void (*)(void*)> px(stbi_load(file.c_str(), &w, &h, &n, 3),
                                                           stbi_image_free);
        if (!px) return -1;
        const Camera& cam = *eng->scene()->findAny("cam")->get<Camera>();
        auto tl = worldToScreen(cam, centre + Vec3{-size.x * 0.45f, size.y * 0.45f, 0}, w, h);
        auto br = worldToScreen(cam, centre + Vec3{size.x * 0.45f, -size.y * 0.45f, 0}, w, h);
        if (!tl || !br) return -1;
        long all = 0, ink = 0;
        for (int y = int(tl->y); y < int(br->y); ++y)
            for (int x = int(tl->x); x < int(br->x); ++x, ++all) {
                const unsigned char* q = px.get() + (size_t(y) * size_t(w) + size_t(x)) * 3;
                if (q[0] < 90 && q[1] < 90 && q[2] < 90) ++ink;
            }
        return all ? double(ink) / double(all) : -1;
    }

    ScriptTypes types;
    test::TempDir dir;
    std::unique_ptr<DesktopBackend> backend;
    std::unique_ptr<Engine> eng;
};

TEST_F(SignWindow, ItsWordsAreWrittenOnThePlateTheCameraSeesAndHiddenBehindAWall) {
    double seen = inkIn({-1.5, 1.5, 0}, {2.4, 1.2, 0});
    EXPECT_GT(seen, 0.04) << "strokes of ink on the plate";
    EXPECT_LT(seen, 0.5) << "strokes, not a dark plate";
    EXPECT_EQ(inkIn({1.5, 1.5, -1}, {2.4, 1.2, 0}), 0.0) << "the wall in front hides the words";
}

}  // namespace
