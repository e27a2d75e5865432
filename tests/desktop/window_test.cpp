// The desktop backend in a real window (run under Xvfb by with_display.sh): presses made as
// window events reach the engine's own hit test, Esc taps the control the game names for it,
// the keys the game binds hold their buttons, the loop runs exactly the fixed steps asked for,
// pictures of the window are written, and signs are written on their plates.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/desktop/desktop_backend.h"
#include "engine/internal/engine.h"
#include "engine/internal/scene.h"
#include "engine/registry.h"
#include "support/fixture.h"
#include "window_picture.h"

namespace {

using namespace engine;
using namespace engine::desktop;

/// Counts presses and records what the world saw of the pointer.
class probe : public Script {
public:
    static constexpr const char* kClassName = "probe";
    static void describe(Registrar<probe>& r) {
        r.field("quitAt", &probe::quitAt);
        r.operation("Press", &probe::Press);
        r.operation("Pause", &probe::Pause);
    }
    int32_t quitAt = 0;
    int presses = 0, pauses = 0, worldTaps = 0;
    PointerEvent lastTap;
    void Press() { ++presses; }
    void Pause() { ++pauses; }
    void update() override {
        if (input().pointerDown()) {
            ++worldTaps;
            lastTap = input().pointer();
        }
        if (quitAt > 0 && engine().clock().frame == quitAt) platform().quit();
    }
};

const char* kScene = R"({"objects": [
  {"name": "cam", "position": [0, 2, -8], "components": [{"type": "Camera"}]},
  {"name": "floor", "components": [{"type": "Renderer", "shape": "plane", "size": [20, 1, 20]}]},
  {"name": "probe", "components": [{"type": "probe", "quitAt": 0}]},
  {"name": "ok", "components": [{"type": "UiRect", "rect": [100, 100, 200, 80], "color": [0.2, 0.2, 0.2, 1]},
                                {"type": "Button", "target": "probe", "handler": "Press"}]},
  {"name": "pause", "components": [{"type": "UiRect", "rect": [1140, 40, 110, 56]},
                                   {"type": "Button", "target": "probe", "handler": "Pause"}]},
  {"name": "label", "components": [{"type": "UiRect", "rect": [700, 560, 500, 120], "color": [0.2, 0.4, 0.6, 1]},
                                   {"type": "Text", "text": "Hamlet", "size": 60}]},
  {"name": "picture", "components": [{"type": "UiRect", "rect": [400, 300, 100, 100], "image": "red.png"}]},
  {"name": "broken", "components": [{"type": "UiRect", "rect": [800, 300, 100, 100], "color": [0.5, 0.5, 0.5, 1],
                                    "image": "broken.png"}]},
  {"name": "cover", "active": false,
   "components": [{"type": "UiRect", "rect": [0, 0, 1280, 720], "color": [0, 0, 0, 0.5], "blocks": true}]}
]})";

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        types.add<probe>();
        dir.write("scene0.json", kScene);
        // A red picture, and one whose header is sound and whose pixels are not.
        std::vector<unsigned char> red(8 * 8 * 4);
        for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
        stbi_write_png((dir.path() / "red.png").c_str(), 8, 8, 4, red.data(), 8 * 4);
        dir.write("broken.png", test::pngHead(8, 8) + std::string(64, 'x'));
        std::string error;
        DesktopOptions options;
        // The game says what Escape taps; the window knows no control of its own.
        options.game.escapeControl = [](Engine& e) { return e.scene()->findAny("pause"); };
        // And which button each key holds.
        options.game.keys = {{"Right", "Press"}};
        EngineConfig config;
        config.sceneDir = dir.path().string();
        config.pictureDir = dir.path().string();
        if (!test::openWindow(types, std::move(options), std::move(config), 0, backend, eng, error))
            GTEST_SKIP() << "no window: " << error;
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        eng.reset();
        backend.reset();
    }
    /// What the window shows now, as RGB rows; empty (and the test failed) when it could not
    /// be written or read back.
    using Shot = test::Shot;
    Shot shoot(const char* name) { return test::takePicture(*backend, (dir.path() / name).string()); }
    probe& p() { return *dynamic_cast<probe*>(eng->scene()->scripts()[0]); }
    GameObject& obj(const char* n) { return *eng->scene()->findAny(n); }
    static void click(int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
            e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
            SDL_PushEvent(&e);
        }
    }
    static void key(SDL_Keycode k, bool down = true) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    /// Plays until `steps` more fixed steps have run.
    void steps(long n) { backend->play(long(eng->clock().frame) + n); }

    ScriptTypes types;
    test::TempDir dir;
    std::unique_ptr<DesktopBackend> backend;
    std::unique_ptr<Engine> eng;
};

TEST_F(Window, AClickOnAButtonPressesItAndNeverReachesTheWorld) {
    click(200, 140);
    steps(3);
    EXPECT_EQ(p().presses, 1);
    EXPECT_EQ(p().worldTaps, 0);
}

TEST_F(Window, AClickElsewhereIsATapOnTheWorldInReferencePixels) {
    click(640, 500);
    steps(3);
    EXPECT_EQ(p().presses, 0);
    ASSERT_EQ(p().worldTaps, 1);
    EXPECT_FLOAT_EQ(p().lastTap.x, 640);
    EXPECT_FLOAT_EQ(p().lastTap.y, 500);
}

TEST_F(Window, InAResizedWindowAClickLandsOnTheSameReferencePoint) {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    SDL_SetWindowSize(w, 1000, 1000);  // square: the game area has bars above and below
    for (int i = 0; i < 50; ++i) {
        SDL_PumpEvents();
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww == 1000 && wh == 1000) break;
        SDL_Delay(10);
    }
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww != 1000 || wh != 1000) GTEST_SKIP() << "the display kept the window at " << ww << "x" << wh;
    steps(1);
    click(500, 500);  // the centre: reference 640, 360
    click(500, 50);   // on the bar above: nothing
    click(156, 328);  // reference (199.7, 139.8): on the button
    steps(6);
    ASSERT_EQ(p().worldTaps, 1);
    EXPECT_NEAR(p().lastTap.x, 640, 0.01);
    EXPECT_NEAR(p().lastTap.y, 360, 0.01);
    EXPECT_EQ(p().presses, 1);

    // The picture: black bars above and below, the game area between them.
    const Shot shot = shoot("square.png");
    ASSERT_FALSE(shot.rgb.empty());
    ASSERT_EQ(shot.w, 1000);
    ASSERT_EQ(shot.h, 1000);
    auto brightness = [&](int x, int y) {
        const unsigned char* q = shot.at(x, y);
        return q[0] + q[1] + q[2];
    };
    EXPECT_EQ(brightness(500, 100), 0);
    EXPECT_EQ(brightness(500, 900), 0);
    EXPECT_GT(brightness(500, 230), 100);  // sky just under the top bar
    EXPECT_GT(brightness(900, 770), 100);  // floor just over the bottom bar
}

TEST_F(Window, ACoverTakesTheTapFromTheWorldAndTheButtons) {
    obj("cover").setActive(true);
    click(200, 140);
    click(640, 500);
    steps(5);
    EXPECT_EQ(p().presses, 0);
    EXPECT_EQ(p().worldTaps, 0);
}

TEST_F(Window, EscTapsTheGamesControlUnlessItIsHiddenOrCovered) {
    key(SDLK_ESCAPE);
    steps(2);
    EXPECT_EQ(p().pauses, 1);
    obj("cover").setActive(true);
    key(SDLK_ESCAPE);
    steps(2);
    EXPECT_EQ(p().pauses, 1);
    obj("cover").setActive(false);
    obj("pause").setActive(false);
    key(SDLK_ESCAPE);
    steps(2);
    EXPECT_EQ(p().pauses, 1);
}

TEST_F(Window, AKeyTheGameBindsHoldsItsButtonAndNoOtherKeyDoesAnything) {
    key(SDLK_RIGHT);
    key(SDLK_LEFT);  // bound to nothing
    steps(3);
    EXPECT_EQ(p().presses, 1);  // held, not repeating: one press however long
    key(SDLK_RIGHT, false);
    steps(1);
    obj("cover").setActive(true);
    key(SDLK_RIGHT);
    steps(2);
    EXPECT_EQ(p().presses, 1);  // covered: out of a finger's reach, so of the key's
    EXPECT_EQ(p().worldTaps, 0);
}

TEST_F(Window, PlayRunsExactlyTheStepsAskedFor) {
    backend->play(37);
    EXPECT_EQ(eng->clock().frame, 37);
    EXPECT_EQ(backend->stats().steps, 37);
}

TEST_F(Window, QuittingEndsTheLoopAtTheEndOfThatStep) {
    p().quitAt = 12;
    backend->play(0);  // no step limit: only the quit ends it
    EXPECT_TRUE(eng->platform().quitRequested());
    EXPECT_EQ(eng->clock().frame, 12);
}

TEST_F(Window, AScenarioStepIsDrawnAsItFinishes) {
    long before = backend->stats().framesDrawn;
    backend->setScenarioMode(true);
    for (int i = 0; i < 4; ++i) eng->runFrame();
    backend->setScenarioMode(false);
    EXPECT_EQ(backend->stats().framesDrawn, before + 4);
    eng->runFrame();  // outside a scenario the loop draws, not the step
    EXPECT_EQ(backend->stats().framesDrawn, before + 4);
}

// The glyphs' texture holds coverage only: white text over its box is white at the strokes'
// cores, the box's own colour around them, and a blend of the two at their edges; never black or
// grey (the coverage taken for colour), nor white glyph boxes (coverage lost).
TEST_F(Window, TextIsWhiteStrokesBlendedOverItsBox) {
    const Shot shot = shoot("text.png");
    ASSERT_FALSE(shot.rgb.empty());
    ASSERT_EQ(shot.w, 1280);
    const int box[3] = {51, 102, 153};  // the label's colour (0.2, 0.4, 0.6)
    int white = 0, background = 0, blended = 0, other = 0;
    for (int y = 560; y < 680; ++y)
        for (int x = 700; x < 1200; ++x) {
            const unsigned char* q = shot.at(x, y);
            if (q[0] >= 250 && q[1] >= 250 && q[2] >= 250) {
                ++white;
                continue;
            }
            // How far each channel has gone from the box's colour toward white: the same for
            // all three where white is blended over the box.
            double t[3];
            bool same = true;
            for (int c = 0; c < 3; ++c) t[c] = (q[c] - box[c]) / double(255 - box[c]);
            for (int c = 0; c < 3; ++c) same = same && std::abs(t[c] - t[0]) < 0.03;
            if (same && std::abs(t[0]) < 0.01)
                ++background;
            else if (same && t[0] > 0)
                ++blended;
            else
                ++other;
        }
    const double all = 500.0 * 120.0;
    EXPECT_LT(other / all, 0.005);
    EXPECT_GT(white / all, 0.005);  // the strokes are there
    EXPECT_LT(white / all, 0.2);    // and are strokes, not glyph boxes
    EXPECT_GT(blended, 0);          // with smooth edges
    EXPECT_GT(background / all, 0.7);
}

// Two sign plates side by side, a wall between the camera and the right one.
const char* kSignScene = R"({"materials": [{"name": "plate", "color": [0.9, 0.9, 0.9]},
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

// A sign's words are written in ink on its plate where the camera sees it, and a wall in front
// of a sign hides its words as it hides the plate.
TEST_F(Window, ASignsWordsAreOnItsPlateAndAWallInFrontHidesThem) {
    dir.write("scene1.json", kSignScene);
    eng->loadSceneNow(1);
    const Shot shot = shoot("signs.png");
    ASSERT_FALSE(shot.rgb.empty());
    const Camera& cam = *obj("cam").get<Camera>();
    // The share of dark (ink) pixels on the screen over a plate of `size` at `centre`, a little
    // inside its edges.
    auto inkIn = [&](Vec3 centre, Vec3 size) {
        auto tl = worldToScreen(cam, centre + Vec3{-size.x * 0.45f, size.y * 0.45f, 0}, shot.w, shot.h);
        auto br = worldToScreen(cam, centre + Vec3{size.x * 0.45f, -size.y * 0.45f, 0}, shot.w, shot.h);
        if (!tl || !br) return -1.0;
        long all = 0, ink = 0;
        for (int y = int(tl->y); y < int(br->y); ++y)
            for (int x = int(tl->x); x < int(br->x); ++x, ++all) {
                const unsigned char* q = shot.at(x, y);
                if (q[0] < 90 && q[1] < 90 && q[2] < 90) ++ink;
            }
        return all ? double(ink) / double(all) : -1.0;
    };
    double seen = inkIn({-1.5, 1.5, 0}, {2.4, 1.2, 0});
    EXPECT_GT(seen, 0.04) << "strokes of ink on the plate";
    EXPECT_LT(seen, 0.5) << "strokes, not a dark plate";
    EXPECT_EQ(inkIn({1.5, 1.5, -1}, {2.4, 1.2, 0}), 0.0) << "the wall in front hides the words";
}

TEST_F(Window, APictureOfTheWindowIsWritten) {
    auto file = dir.path() / "shot.png";
    std::string error;
    ASSERT_TRUE(backend->present(file.string(), error)) << error;
    std::ifstream in(file, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_FALSE(backend->present((dir.path() / "no" / "such" / "dir.png").string(), error));
    EXPECT_FALSE(error.empty());
}

TEST_F(Window, APictureFillsItsControlAndOneThatCannotBeDecodedLeavesItsBackground) {
    backend->present();
    Shot s = shoot("pictures.png");
    ASSERT_FALSE(s.rgb.empty());
    const unsigned char* red = s.at(450, 350);
    EXPECT_GT(red[0], 240);
    EXPECT_LT(red[1], 15);
    EXPECT_LT(red[2], 15);
    const unsigned char* grey = s.at(850, 350);
    EXPECT_NEAR(grey[0], 128, 3);
    EXPECT_NEAR(grey[1], 128, 3);
    EXPECT_NEAR(grey[2], 128, 3);
    // Said once, however many pictures were drawn.
    int said = 0;
    for (const std::string& line : eng->log().lines())
        said += line.find("broken.png cannot be shown") != std::string::npos;
    EXPECT_EQ(said, 1);
}

}  // namespace
