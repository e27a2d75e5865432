// The window's side of input and timing: where the reference screen sits in any window, which
// window events become the game's presses, how many fixed steps a displayed frame runs, and the
// row order of pictures.
#include <gtest/gtest.h>

#include <vector>

#include "engine/desktop/letterbox.h"
#include "engine/desktop/pointer_router.h"
#include "engine/desktop/screenshot.h"
#include "engine/desktop/step_pacer.h"

namespace {

using namespace engine;
using namespace engine::desktop;

TEST(Letterbox, FitsTheReferenceScreenUniformlyAndCentred) {
    Letterbox same = Letterbox::fit(1280, 720);
    EXPECT_FLOAT_EQ(same.scale, 1);
    EXPECT_FLOAT_EQ(same.x, 0);
    EXPECT_FLOAT_EQ(same.y, 0);

    Letterbox big = Letterbox::fit(1920, 1080);
    EXPECT_FLOAT_EQ(big.scale, 1.5f);
    EXPECT_FLOAT_EQ(big.toReferenceX(960), 640);

    // A square window: bars above and below.
    Letterbox square = Letterbox::fit(1000, 1000);
    EXPECT_FLOAT_EQ(square.scale, 1000.0f / 1280);
    EXPECT_FLOAT_EQ(square.x, 0);
    EXPECT_FLOAT_EQ(square.y, (1000 - 562.5f) / 2);
    EXPECT_FALSE(square.contains(500, 100));
    EXPECT_TRUE(square.contains(500, 500));
    EXPECT_NEAR(square.toReferenceY(square.toWindowY(300)), 300, 1e-3);

    // A very wide window: bars left and right.
    Letterbox wide = Letterbox::fit(3000, 720);
    EXPECT_FLOAT_EQ(wide.scale, 1);
    EXPECT_FLOAT_EQ(wide.x, (3000 - 1280) / 2.0f);
    EXPECT_FALSE(wide.contains(100, 300));
    EXPECT_FALSE(wide.contains(wide.x + 1280, 300));  // the right edge is outside
}

SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

SDL_Event finger(Uint32 type, float fx, float fy, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = fx;
    e.tfinger.y = fy;
    e.tfinger.fingerId = id;
    return e;
}

class Pointer : public ::testing::Test {
protected:
    std::optional<PointerEvent> send(const SDL_Event& e) { return router.route(e, box, w, h); }
    PointerRouter router;
    int w = 1920, h = 1080;
    Letterbox box = Letterbox::fit(1920, 1080);
};

TEST_F(Pointer, LeftButtonPressesInReferencePixels) {
    auto down = send(mouse(SDL_MOUSEBUTTONDOWN, 960, 540));
    ASSERT_TRUE(down);
    EXPECT_TRUE(down->down);
    EXPECT_FLOAT_EQ(down->x, 640);
    EXPECT_FLOAT_EQ(down->y, 360);
    auto up = send(mouse(SDL_MOUSEBUTTONUP, 30, 15));
    ASSERT_TRUE(up);
    EXPECT_FALSE(up->down);
    EXPECT_FLOAT_EQ(up->x, 20);
    EXPECT_FLOAT_EQ(up->y, 10);
}

TEST_F(Pointer, OtherButtonsMotionAndMadeUpMouseEventsAreIgnored) {
    EXPECT_FALSE(send(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)));
    EXPECT_FALSE(send(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    EXPECT_FALSE(send(motion));
    EXPECT_FALSE(router.held());
}

SDL_Event motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

TEST_F(Pointer, APressedPointerThatMovesDragsInReferencePixelsKeptOnTheScreen) {
    EXPECT_FALSE(send(motion(960, 540))) << "no drag before a press";
    ASSERT_TRUE(send(mouse(SDL_MOUSEBUTTONDOWN, 960, 540)));
    struct Row {
        const char* what;
        int x, y;
        float refX, refY;
    };
    const Row rows[] = {
        {"along the screen", 1200, 540, 800, 360},
        {"off its right edge", 1950, 600, 1279, 400},
        {"above it", 300, -40, 200, 0},
    };
    for (const Row& r : rows) {
        auto m = send(motion(r.x, r.y));
        ASSERT_TRUE(m) << r.what;
        EXPECT_TRUE(m->down && m->moved) << r.what;
        EXPECT_FLOAT_EQ(m->x, r.refX) << r.what;
        EXPECT_FLOAT_EQ(m->y, r.refY) << r.what;
    }
    EXPECT_FALSE(send(motion(100, 100, SDL_TOUCH_MOUSEID))) << "a made-up mouse move of a finger";
    auto up = send(mouse(SDL_MOUSEBUTTONUP, 300, 600));
    ASSERT_TRUE(up);
    EXPECT_FALSE(up->down || up->moved);
    EXPECT_FALSE(send(motion(960, 540))) << "no drag after the release";
    // A finger drags for its own moves only.
    ASSERT_TRUE(send(finger(SDL_FINGERDOWN, 0.25f, 0.5f, 7)));
    EXPECT_FALSE(send(finger(SDL_FINGERMOTION, 0.75f, 0.5f, 8)));
    EXPECT_FALSE(send(motion(100, 100))) << "the mouse during a touch";
    auto f = send(finger(SDL_FINGERMOTION, 0.5f, 0.25f, 7));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->moved);
    EXPECT_FLOAT_EQ(f->x, 640);
    EXPECT_FLOAT_EQ(f->y, 180);
}

TEST_F(Pointer, TouchIsThePrimaryPointerForItsFirstFinger) {
    auto down = send(finger(SDL_FINGERDOWN, 0.25f, 0.5f, 7));
    ASSERT_TRUE(down);
    EXPECT_FLOAT_EQ(down->x, 320);
    EXPECT_FLOAT_EQ(down->y, 360);
    // A second finger, and the mouse, change nothing while the first finger is down.
    EXPECT_FALSE(send(finger(SDL_FINGERDOWN, 0.75f, 0.5f, 8)));
    EXPECT_FALSE(send(finger(SDL_FINGERUP, 0.75f, 0.5f, 8)));
    EXPECT_FALSE(send(mouse(SDL_MOUSEBUTTONDOWN, 10, 10)));
    EXPECT_FALSE(send(mouse(SDL_MOUSEBUTTONUP, 10, 10)));
    auto up = send(finger(SDL_FINGERUP, 0.25f, 0.5f, 7));
    ASSERT_TRUE(up);
    EXPECT_FALSE(up->down);
    // Free again: the next finger presses.
    EXPECT_TRUE(send(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 9)));
}

TEST_F(Pointer, APressOnABarIsNoPressAndItsReleaseIsNoRelease) {
    w = 1000, h = 1000;
    box = Letterbox::fit(1000, 1000);
    EXPECT_FALSE(send(mouse(SDL_MOUSEBUTTONDOWN, 500, 50)));
    EXPECT_FALSE(send(mouse(SDL_MOUSEBUTTONUP, 500, 500)));
}

TEST_F(Pointer, AFingerRestingOnABarLeavesASecondFingerASecondOne) {
    // A phone held sideways: bars left and right of the game area. A thumb on the left bar is no
    // press, yet while it rests there a finger on the game area is the second one and does
    // nothing; once it lifts, the next finger presses.
    w = 844, h = 390;
    box = Letterbox::fit(844, 390);
    EXPECT_FALSE(send(finger(SDL_FINGERDOWN, 0.04f, 0.5f, 1))) << "the thumb on the bar";
    EXPECT_FALSE(send(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 2))) << "a second finger";
    EXPECT_FALSE(send(finger(SDL_FINGERUP, 0.5f, 0.5f, 2)));
    EXPECT_FALSE(send(finger(SDL_FINGERMOTION, 0.3f, 0.5f, 1))) << "the thumb sliding onto the game area";
    EXPECT_FALSE(send(finger(SDL_FINGERUP, 0.3f, 0.5f, 1))) << "its lift";
    auto down = send(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 3));
    ASSERT_TRUE(down);
    EXPECT_FLOAT_EQ(down->x, 640);
}

TEST_F(Pointer, AReleaseOffTheGameAreaStaysOnTheScreenEdge) {
    w = 1000, h = 1000;
    box = Letterbox::fit(1000, 1000);
    ASSERT_TRUE(send(mouse(SDL_MOUSEBUTTONDOWN, 500, 500)));
    auto up = send(mouse(SDL_MOUSEBUTTONUP, 500, 5));  // on the bar above
    ASSERT_TRUE(up);
    EXPECT_FLOAT_EQ(up->x, 640);
    EXPECT_FLOAT_EQ(up->y, 0);
    w = 3000, h = 720;
    box = Letterbox::fit(3000, 720);
    ASSERT_TRUE(send(mouse(SDL_MOUSEBUTTONDOWN, 1500, 360)));
    up = send(mouse(SDL_MOUSEBUTTONUP, 2990, 719));  // on the bar to the right
    ASSERT_TRUE(up);
    EXPECT_FLOAT_EQ(up->x, 1279);
    EXPECT_FLOAT_EQ(up->y, 719);
}

TEST_F(Pointer, LosingFocusMidPressReleasesWhereItWasPressed) {
    ASSERT_TRUE(send(mouse(SDL_MOUSEBUTTONDOWN, 300, 600)));
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    auto up = send(lost);
    ASSERT_TRUE(up);
    EXPECT_FALSE(up->down);
    EXPECT_FLOAT_EQ(up->x, 200);
    EXPECT_FLOAT_EQ(up->y, 400);
    EXPECT_FALSE(send(mouse(SDL_MOUSEBUTTONUP, 300, 600)));  // already let go
    EXPECT_FALSE(send(lost));
}

TEST(StepPacer, RunsOneStepPerFrameAtTheStepRate) {
    StepPacer p(60);
    int steps = 0;
    for (int i = 0; i < 600; ++i) steps += p.advance(1.0 / 60);
    EXPECT_EQ(steps, 600);
}

TEST(StepPacer, FasterDisplaysSkipStepsSlowerOnesRunSeveral) {
    StepPacer fast(60);
    int steps = 0, idle = 0;
    for (int i = 0; i < 1440; ++i) {
        int n = fast.advance(1.0 / 144);
        EXPECT_LE(n, 1);
        steps += n;
        idle += n == 0;
    }
    EXPECT_NEAR(steps, 600, 1);
    EXPECT_GT(idle, 0);
    StepPacer slow(60);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(slow.advance(1.0 / 30), 2);
}

TEST(StepPacer, AStallRunsAtMostFiveStepsAndDropsTheRest) {
    StepPacer p(60);
    EXPECT_EQ(p.advance(2.0), 5);
    // The two seconds are not caught up afterwards.
    EXPECT_EQ(p.advance(1.0 / 60), 1);
    EXPECT_EQ(p.advance(0.1), 5);
    EXPECT_EQ(p.advance(0), 0);
    EXPECT_EQ(p.advance(-1), 0);
}

TEST(StepPacer, OddFrameTimesAddUpToRealTime) {
    StepPacer p(60);
    int steps = 0;
    double t = 0;
    const double frames[] = {0.013, 0.021, 0.0166, 0.009, 0.03, 0.017};
    for (int i = 0; i < 600; ++i) {
        double dt = frames[i % 6];
        t += dt;
        steps += p.advance(dt);
    }
    EXPECT_NEAR(steps, t * 60, 1.0);
}

// Held fast-forward: four steps for every step's worth of real time, whatever the display's
// rate; a stall allows four times as many; letting go mid-frame keeps what was owed.
TEST(StepPacer, FastForwardRunsFourStepsPerStepTime) {
    struct Case {
        double frame;  ///< seconds between drawn frames
        int steps;     ///< steps due at each
    };
    const Case cases[] = {{1.0 / 60, 4}, {1.0 / 30, 8}, {2.0 / 60, 8}, {5.0 / 60, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        StepPacer p(60);
        for (int i = 0; i < 120; ++i) ASSERT_EQ(p.advance(c.frame, kFastForward), c.steps);
    }
    StepPacer fast144(60);
    int steps = 0;
    for (int i = 0; i < 1440; ++i) steps += fast144.advance(1.0 / 144, kFastForward);
    EXPECT_NEAR(steps, 4 * 600, 1);
    StepPacer stall(60);
    EXPECT_EQ(stall.advance(2.0, kFastForward), 20);
    EXPECT_EQ(stall.advance(1.0 / 120, kFastForward), 2);
    EXPECT_EQ(stall.advance(1.0 / 120), 0) << "half a step of real time at normal speed";
    EXPECT_EQ(stall.advance(1.0 / 120), 1);
}

// The fast-forward key is the one the game names, held from its press to its release; only
// every fourth scenario step is drawn while it is held.
TEST(FastForward, HeldFromItsKeyDownToItsKeyUp) {
    FastForward f;
    EXPECT_FALSE(f.key("G", true, "F")) << "another key";
    EXPECT_FALSE(f.key("F", true, "")) << "no fast-forward key at all";
    EXPECT_EQ(f.speed(), 1);
    EXPECT_TRUE(f.key("F", true, "F"));
    EXPECT_EQ(f.speed(), kFastForward);
    std::string drawn;
    for (int i = 0; i < 8; ++i) drawn += f.drawThisStep() ? 'x' : '.';
    EXPECT_EQ(drawn, "...x...x");
    EXPECT_TRUE(f.key("F", false, "F"));
    EXPECT_EQ(f.speed(), 1);
    EXPECT_TRUE(f.drawThisStep());
    FastForward always(true);
    always.key("F", false, "F");
    EXPECT_EQ(always.speed(), kFastForward) << "held for the whole run";
}

TEST(Screenshot, RowsAreFlippedTopToBottom) {
    std::vector<uint8_t> px = {1, 1, 2, 2, 3, 3};  // three rows of one two-channel pixel
    flipRows(px, 1, 3, 2);
    EXPECT_EQ(px, (std::vector<uint8_t>{3, 3, 2, 2, 1, 1}));
    std::vector<uint8_t> even = {1, 2, 3, 4};  // two rows of two one-channel pixels
    flipRows(even, 2, 2, 1);
    EXPECT_EQ(even, (std::vector<uint8_t>{3, 4, 1, 2}));
}

}  // namespace
