// Video screens in a real window (run under Xvfb by with_display.sh): a playing panel shows
// moving pictures inside it and nowhere else, a screen whose clip cannot be read stays still and
// says so, and a screen in the world shows its clip on its box only while it plays.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <memory>

#include "engine/desktop/desktop_backend.h"
#include "engine/internal/engine.h"
#include "engine/internal/scene.h"
#include "support/fixture.h"
#include "window_picture.h"

namespace {

using namespace engine;
using namespace engine::desktop;

const char* kScene = R"({"materials": [{"name": "dark", "color": [0.05, 0.05, 0.05]}], "objects": [
  {"name": "cam", "position": [0, 1.5, -6], "components": [{"type": "Camera"}]},
  {"name": "tv", "position": [0, 1.5, 0],
   "components": [{"type": "VideoPlayer", "clip": "tutorial", "loop": true},
                  {"type": "Renderer", "shape": "box", "size": [3.2, 1.8, 0.1], "materials": ["dark"]}]},
  {"name": "panel", "components": [{"type": "UiRect", "rect": [40, 40, 480, 270], "color": [0, 0, 0, 1]},
                                   {"type": "VideoPlayer", "clip": "tutorial", "playOnStart": true}]},
  {"name": "broken", "components": [{"type": "UiRect", "rect": [760, 40, 480, 270], "color": [0, 0, 0, 1]},
                                    {"type": "VideoPlayer", "clip": "no-such-clip", "playOnStart": true}]}
]})";

/// A picture of the window, read back.
struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    /// Fraction of the pixels of a reference-screen rectangle that differ from `other`'s.
    double differs(const Shot& o, float x, float y, float rw, float rh) const {
        float s = float(w) / 1280;
        long n = 0, changed = 0;
        for (int py = int(y * s); py < int((y + rh) * s); ++py)
            for (int px = int(x * s); px < int((x + rw) * s); ++px, ++n) {
                size_t i = (size_t(py) * size_t(w) + size_t(px)) * 3;
                int d = std::abs(rgb[i] - o.rgb[i]) + std::abs(rgb[i + 1] - o.rgb[i + 1]) +
                        std::abs(rgb[i + 2] - o.rgb[i + 2]);
                if (d > 24) ++changed;
            }
        return n ? double(changed) / double(n) : 0;
    }
};

class VideoWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("scene0.json", kScene);
        std::string error;
        EngineConfig config;
        config.sceneDir = dir.path().string();
        config.video = makeFfmpegVideoCodec();
        config.videoDir = SP_VIDEO_DIR;
        if (!test::openWindow(types, {}, std::move(config), 0, backend, eng, error))
            GTEST_SKIP() << "no window: " << error;
    }
    void TearDown() override {
        eng.reset();
        backend.reset();
    }
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) eng->runFrame();
    }
    Shot shot(const char* name) {
        auto file = (dir.path() / name).string();
        std::string error;
        EXPECT_TRUE(backend->present(file, error)) << error;
        Shot s;
        int n = 0;
        std::unique_ptr<unsigned char, void (*)(void*)> px(stbi_load(file.c_str(), &s.w, &s.h, &n, 3),
                                                           stbi_image_free);
        if (px) s.rgb.assign(px.get(), px.get() + size_t(s.w) * size_t(s.h) * 3);
        return s;
    }
    VideoPlayer& player(const char* name) { return *eng->scene()->findAny(name)->get<VideoPlayer>(); }

    ScriptTypes types;
    test::TempDir dir;
    std::unique_ptr<DesktopBackend> backend;
    std::unique_ptr<Engine> eng;
};

TEST_F(VideoWindow, APlayingPanelShowsMovingPicturesInsideItAndAStillOneSaysItCannotPlay) {
    run(1);
    Shot a = shot("a.png");
    run(2);
    Shot b = shot("b.png");
    ASSERT_FALSE(a.rgb.empty());
    ASSERT_FALSE(b.rgb.empty());
    EXPECT_GT(a.differs(b, 40, 40, 480, 270), 0.05) << "the tutorial's pictures do not move";
    EXPECT_EQ(a.differs(b, 760, 40, 480, 270), 0) << "the screen without a clip moves";
    EXPECT_EQ(a.differs(b, 0, 330, 1280, 60), 0) << "something moves outside the panels";
    // The panel shows a picture, not its black backdrop; the broken one only its words.
    Shot black = a;
    std::fill(black.rgb.begin(), black.rgb.end(), 0);
    EXPECT_GT(a.differs(black, 40, 40, 480, 270), 0.3);
    EXPECT_GT(a.differs(black, 760, 40, 480, 270), 0.003);
    EXPECT_LT(a.differs(black, 760, 40, 480, 270), 0.2);
}

TEST_F(VideoWindow, AScreenInTheWorldShowsItsClipOnItsBoxOnlyWhilePlaying) {
    // Where the box is seen: the camera looks straight at it from 6 units.
    const float x = 640 - 150, y = 360 - 80, w = 300, h = 160;
    for (const char* panel : {"panel", "broken"}) eng->scene()->findAny(panel)->setActive(false);
    Shot off = shot("off.png");
    player("tv").play();
    run(1);
    Shot on = shot("on.png");
    run(2);
    Shot later = shot("later.png");
    EXPECT_GT(off.differs(on, x, y, w, h), 0.3) << "no picture on the box";
    EXPECT_GT(on.differs(later, x, y, w, h), 0.02) << "the picture does not move";
    player("tv").stop();
    Shot stopped = shot("stopped.png");
    EXPECT_EQ(off.differs(stopped, x, y, w, h), 0) << "a stopped screen still shows a picture";
}

}  // namespace
