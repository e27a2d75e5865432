// Where a touch lands: the one hit test that the input step, a key standing for a button and
// the scenario runner share. A visible control takes the touch (bound or not), a cover or a drawn
// panel takes it and does nothing, the topmost of overlapping ones wins, and only the rest
// reaches the world.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/internal/scene.h"
#include "engine/registry.h"
#include "support/fixture.h"

namespace {

using engine::Touch;

/// Counts presses, releases and slider moves, and what the world saw of each frame's touches.
class panel : public engine::Script {
public:
    // The scene text below asks for this script by the same string, as "type": "panel", so the two
    // must change together.
    static constexpr const char* kClassName = "panel";
    // The strings given here are the ones that the "handler" and "release" entries of kScene use.
    // Renaming one means editing the scene text too.
    static void describe(engine::Registrar<panel>& r) {
        r.operation("Press", &panel::Press);
        r.operation("Hold", &panel::Hold);
        r.operation("LetGo", &panel::LetGo);
        r.operation("Slide", &panel::Slide);
    }
    // Running totals that nothing resets. A test either copies them before an action and compares
    // differences, or relies on its fixture being new and the counts starting at zero.
    struct Counts {
        int presses = 0, holds = 0, letGos = 0, slides = 0;
        int worldTaps = 0;      ///< frames in which the world saw a pointer-down
        int controlFrames = 0;  ///< frames in which a control had been touched
    } n;
    void Press() { ++n.presses; }
    void Hold() { ++n.holds; }
    void LetGo() { ++n.letGos; }
    void Slide() { ++n.slides; }
    // Adds up what the input reports during a frame, so these two counts move only when frames
    // run, while the four handlers above count at the moment they are called.
    void update() override {
        n.worldTaps += input().pointerDown();
        n.controlFrames += input().controlTouched();
    }
};

// Scene order is drawing order: "over" is drawn over "under", the cover over "covered".
const char* kScene = R"({"objects": [
  {"name": "panel", "components": [{"type": "panel"}]},
  {"name": "ok", "components": [{"type": "UiRect", "rect": [100, 100, 200, 80]},
                                {"type": "Button", "target": "panel", "handler": "Press"}]},
  {"name": "blank", "components": [{"type": "UiRect", "rect": [400, 100, 100, 50]},
                                   {"type": "Button", "target": "panel", "handler": "Press"}]},
  {"name": "label", "components": [{"type": "UiRect", "rect": [600, 100, 100, 50]}, {"type": "Text", "text": "Help"}]},
  {"name": "hidden", "active": false,
   "components": [{"type": "UiRect", "rect": [800, 100, 100, 50]},
                  {"type": "Button", "target": "panel", "handler": "Press"}]},
  {"name": "under", "components": [{"type": "UiRect", "rect": [100, 300, 200, 80]},
                                   {"type": "Button", "target": "panel", "handler": "Press"}]},
  {"name": "over", "components": [{"type": "UiRect", "rect": [200, 300, 200, 80]},
                                  {"type": "Button", "target": "panel", "handler": "Hold", "release": "LetGo"}]},
  {"name": "covered", "components": [{"type": "UiRect", "rect": [600, 300, 200, 80]},
                                     {"type": "Button", "target": "panel", "handler": "Press"}]},
  {"name": "cover", "components": [{"type": "UiRect", "rect": [550, 250, 400, 200], "blocks": true}]},
  {"name": "volume", "components": [{"type": "UiRect", "rect": [100, 500, 400, 40]},
                                    {"type": "Slider", "target": "panel", "handler": "Slide", "min": 0, "max": 2}]},
  {"name": "shaded", "components": [{"type": "UiRect", "rect": [1000, 100, 100, 80]},
                                    {"type": "Button", "target": "panel", "handler": "Press"}]},
  {"name": "sheet", "components": [{"type": "UiRect", "rect": [1000, 150, 200, 200], "color": [0.2, 0.2, 0.2, 0.9]}],
   "children": [{"name": "sheetClose", "components": [{"type": "UiRect", "rect": [1150, 150, 50, 40]},
                                                      {"type": "Button", "target": "panel", "handler": "Press"}]}]},
  {"name": "glass", "components": [{"type": "UiRect", "rect": [1000, 550, 100, 100], "color": [1, 1, 1, 0]}]}
]})";

// GoogleTest builds a new fixture for each test, so a slider value or a hidden object left behind
// by one test does not reach the next.
class Touches : public ::testing::Test {
protected:
    // The order matters: the script type is registered before the world that uses it is built, and
    // the scene file is written before it is loaded.
    Touches() {
        types.add<panel>();
        world = std::make_unique<test::World>(types);
        world->scene(0, kScene);
        world->load(0);
        // A button bound to nothing: what looks pressable still takes the touch.
        auto* blank = obj("blank").get<engine::Button>();
        // The scene text binds this button to Press like the others, so the binding is undone here
        // on the loaded object. Left bound, a tap on it would count a press where the rows below
        // expect none.
        blank->target = nullptr;
        blank->handler.clear();
    }
    engine::Engine& eng() { return *world->engine; }
    // The result is dereferenced unchecked, so the name must exist in kScene. Inactive objects
    // have to be found as well: a test below asks for "hidden".
    engine::GameObject& obj(const char* name) { return *eng().scene()->findAny(name); }
    // Returns the live counts by reference. A test that wants a difference must copy them into a
    // value first, or it would compare the counts with themselves.
    panel::Counts& p() { return world->script<panel>("panel").n; }
    /// A finger down and up at (x, y), through the input step.
    void tap(float x, float y) {
        // Down and up are queued together but handled in separate frames, hence the two frames run
        // after them. With one frame fewer, the release would still be queued when the caller
        // reads its counts.
        eng().input().push({x, y, true});
        eng().input().push({x, y, false});
        eng().runFrame();
        eng().runFrame();
    }

    engine::ScriptTypes types;
    std::unique_ptr<test::World> world;
};

// Asks the hit test directly, with no pointer event and no frame, so the rows do not affect each
// other.
TEST_F(Touches, EachPointLandsOnTheTopmostControlOrCoverElseTheWorld) {
    struct Row {
        const char* what;
        float x, y;
        Touch::Kind kind;
        const char* object;  // null: the world
    };
    // Rects include their left and top edges but not their right and bottom ones: "ok" is [100,
    // 100, 200, 80], so x = 100 is inside and x = 300 is outside, as is y = 180. "under" spans x
    // 100 to 300 and "over" 200 to 400, so x = 250 lies in both and x = 150 in "under" alone.
    const Row rows[] = {
        {"a bound button", 150, 120, Touch::Kind::Control, "ok"},
        {"its top-left corner is inside", 100, 100, Touch::Kind::Control, "ok"},
        {"its right edge is outside", 300, 120, Touch::Kind::World, nullptr},
        {"its bottom edge is outside", 150, 180, Touch::Kind::World, nullptr},
        {"a button bound to nothing", 450, 120, Touch::Kind::Control, "blank"},
        {"a plain label takes no touch", 650, 120, Touch::Kind::World, nullptr},
        {"a hidden button takes no touch", 850, 120, Touch::Kind::World, nullptr},
        {"where two overlap, the one drawn over", 250, 340, Touch::Kind::Control, "over"},
        {"the one beneath, where it is bare", 150, 340, Touch::Kind::Control, "under"},
        {"a cover over a button", 650, 340, Touch::Kind::Cover, "cover"},
        {"a cover where nothing is beneath", 900, 420, Touch::Kind::Cover, "cover"},
        {"a slider", 300, 520, Touch::Kind::Control, "volume"},
        {"a panel drawn over a button", 1050, 160, Touch::Kind::Cover, "sheet"},
        {"the button above the panel's edge", 1050, 120, Touch::Kind::Control, "shaded"},
        {"a panel drawn over the world", 1100, 300, Touch::Kind::Cover, "sheet"},
        {"the panel's own button", 1160, 160, Touch::Kind::Control, "sheetClose"},
        {"a clear rect lets it through", 1050, 600, Touch::Kind::World, nullptr},
        {"nothing", 640, 650, Touch::Kind::World, nullptr},
    };
    for (const Row& r : rows) {
        Touch t = eng().touchAt(r.x, r.y);
        EXPECT_EQ(t.kind, r.kind) << r.what;
        // A null object becomes "(world)" on both sides, so a miss compares as text and a failure
        // prints a readable name.
        EXPECT_EQ(t.object ? t.object->name() : "(world)", r.object ? r.object : "(world)") << r.what;
    }
}

TEST_F(Touches, APointerDownGoesToWhatItLandsOnAndNeverAlsoToTheWorld) {
    struct Row {
        const char* what;
        float x, y;
        // Expected increases over the two frames of one tap. A touched control counts one control
        // frame, not two, and a cover counts neither a control frame nor a world tap.
        int presses, holds, letGos, worldTaps, controlFrames;
    };
    const Row rows[] = {
        {"a bound button is pressed", 150, 120, 1, 0, 0, 0, 1},
        {"a button bound to nothing does nothing, and neither does the world", 450, 120, 0, 0, 0, 0, 1},
        {"a hold button is held until the pointer lets go", 250, 340, 0, 1, 1, 0, 1},
        {"a cover swallows the touch", 650, 340, 0, 0, 0, 0, 0},
        {"a label lets the touch through to the world", 650, 120, 0, 0, 0, 1, 0},
        {"a panel drawn over a button swallows the touch", 1050, 160, 0, 0, 0, 0, 0},
        {"a panel drawn over the world swallows the touch", 1100, 300, 0, 0, 0, 0, 0},
        {"nothing there: the world", 640, 650, 0, 0, 0, 1, 0},
    };
    for (const Row& r : rows) {
        panel::Counts before = p();
        tap(r.x, r.y);
        EXPECT_EQ(p().presses - before.presses, r.presses) << r.what;
        EXPECT_EQ(p().holds - before.holds, r.holds) << r.what;
        EXPECT_EQ(p().letGos - before.letGos, r.letGos) << r.what;
        EXPECT_EQ(p().worldTaps - before.worldTaps, r.worldTaps) << r.what;
        EXPECT_EQ(p().controlFrames - before.controlFrames, r.controlFrames) << r.what;
    }
}

TEST_F(Touches, ATouchOnASliderMovesItToThePointAlongIt) {
    // The track starts at x = 100 and is 400 wide, so x = 200 gives (200 - 100) / 400 = 0.25, and
    // 0.25 of the range 0 to 2 is 0.5.
    tap(200, 520);  // a quarter of the way along a 0..2 slider
    EXPECT_FLOAT_EQ(obj("volume").get<engine::Slider>()->value, 0.5f);
    EXPECT_EQ(p().slides, 1);
}

TEST_F(Touches, ADragFromASliderMovesItWithThePointerUntilItIsLetGo) {
    auto* s = obj("volume").get<engine::Slider>();
    // Runs a frame after every event, so that successive moves are not merged into one and each
    // can be checked by itself.
    auto send = [&](float x, float y, bool down, bool moved) {
        eng().input().push({x, y, down, moved});
        eng().runFrame();
    };
    send(200, 520, true, false);  // down a quarter of the way along the 0..2 slider
    EXPECT_FLOAT_EQ(s->value, 0.5f);
    struct Row {
        const char* what;
        float x, y, value;
    };
    // The value follows x alone: x = 400 gives 300 / 400 * 2 = 1.5, and x = 150 gives 0.25. Beyond
    // the track it stops at the ends, so 900 gives 2 and 20 gives 0, while y has no effect once
    // the drag has begun.
    const Row moves[] = {
        {"along the slider", 400, 520, 1.5f},
        {"back along it", 300, 520, 1.0f},
        {"off its track, above it: the slider still follows along", 200, 300, 0.5f},
        {"past its right end: the end", 900, 520, 2.0f},
        {"past its left end: the start", 20, 520, 0.0f},
        {"over a button: the slider, not the button", 150, 120, 0.25f},
    };
    for (const Row& m : moves) {
        int before = p().slides;
        send(m.x, m.y, true, true);
        EXPECT_FLOAT_EQ(s->value, m.value) << m.what;
        EXPECT_EQ(p().slides, before + 1) << m.what << ": the handler hears each move";
    }
    // Checked before the loop further down, which puts the pointer down on a button and on the
    // world and so changes both counts.
    EXPECT_EQ(p().presses, 0) << "a drag presses no button";
    EXPECT_EQ(p().worldTaps, 0) << "nor taps the world";
    // Released at the x of the last move, so the value stays 0.25 whether or not the release
    // itself sets it. A slider still following would jump to 1.5 on the next move.
    send(150, 120, false, false);
    // Let go: moves of the pointer no longer reach it.
    send(400, 520, true, true);
    EXPECT_FLOAT_EQ(s->value, 0.25f);
    // A drag that went down on anything else moves no slider when it crosses one.
    for (auto [x, y, from] : {std::tuple{150.0f, 120.0f, "a button"},
                              {650.0f, 120.0f, "a label"},
                              {640.0f, 650.0f, "the world"}}) {
        send(x, y, true, false);
        send(400, 520, true, true);
        EXPECT_FLOAT_EQ(s->value, 0.25f) << "from " << from;
        // Ends this drag so that the next pointer-down starts a new one.
        send(400, 520, false, false);
    }
    // Hidden mid-drag, the slider stops following.
    send(200, 520, true, false);
    obj("volume").setActive(false);
    // This point would give 1.5 if the drag were still alive; the 0.5 set by the press must
    // remain.
    send(400, 520, true, true);
    EXPECT_FLOAT_EQ(s->value, 0.5f);
}

TEST_F(Touches, MovesQueuedBetweenTwoFramesCountAsTheLastOneOnly) {
    auto* s = obj("volume").get<engine::Slider>();
    eng().input().push({200, 520, true, false});
    // The last move gives (350 - 100) / 400 * 2 = 1.25. If the moves were taken one per frame, the
    // second frame would stop at 250, which is 0.75.
    for (float x : {250.0f, 300.0f, 350.0f}) eng().input().push({x, 520, true, true});
    eng().input().push({350, 520, false, false});
    eng().runFrame();
    eng().runFrame();
    EXPECT_FLOAT_EQ(s->value, 1.25f);
    EXPECT_EQ(p().slides, 2) << "the press and one move";
    // The press took the first frame and the merged moves the second, so the release is left for
    // this third one.
    eng().runFrame();
    EXPECT_FALSE(eng().input().pending()) << "then the release";
}

// The tap is aimed at the control's centre. For "under" that is (200, 340), exactly on the left
// edge of "over", which counts as inside, so "over" is what it lands on. For "covered" it is (700,
// 340), well within the cover.
TEST_F(Touches, TappingAControlPressesItOnlyWhereAFingerWouldReachIt) {
    struct Row {
        const char* what;
        const char* control;
        const char* landsOn;  // null: the world
        int presses, holds, letGos;
    };
    const Row rows[] = {
        {"a bare button", "ok", "ok", 1, 0, 0},
        {"a hold button is let go at once", "over", "over", 0, 1, 1},
        {"a button whose centre another control is drawn over: neither is pressed", "under", "over", 0, 0, 0},
        {"a button under a cover", "covered", "cover", 0, 0, 0},
        {"a hidden button: its place is the world's", "hidden", nullptr, 0, 0, 0},
    };
    for (const Row& r : rows) {
        panel::Counts before = p();
        // The counts are read right after this call with no frame run, so the handlers must have
        // been called by the time it returns. For "over" that includes both the hold and the
        // letting go.
        Touch t = eng().tapControl(obj(r.control));
        EXPECT_EQ(t.object ? t.object->name() : "(world)", r.landsOn ? r.landsOn : "(world)") << r.what;
        EXPECT_EQ(p().presses - before.presses, r.presses) << r.what;
        EXPECT_EQ(p().holds - before.holds, r.holds) << r.what;
        EXPECT_EQ(p().letGos - before.letGos, r.letGos) << r.what;
    }
    // Tapped between frames, nothing reached the world.
    eng().runFrame();
    // World taps are counted in update(), so without the frame just run this would hold trivially.
    // It also covers the tap aimed at "hidden", which landed on the world.
    EXPECT_EQ(p().worldTaps, 0);
}

TEST_F(Touches, ASliderTappedAtAValueTakesExactlyThatValueClamped) {
    auto* s = obj("volume").get<engine::Slider>();
    for (auto [asked, taken] :
         {std::pair{0.3f, 0.3f}, {2.0f, 2.0f}, {0.0f, 0.0f}, {5.0f, 2.0f}, {-1.0f, 0.0f}}) {
        // The second argument picks the value to set. Going by the centre instead, every row would
        // give 1; here 5 is brought down to the maximum of 2 and -1 up to 0.
        Touch t = eng().tapControl(obj("volume"), asked);
        EXPECT_EQ(t.object, &obj("volume")) << asked;
        EXPECT_FLOAT_EQ(s->value, taken) << asked;
    }
}

TEST_F(Touches, AControlTappedBetweenFramesIsSeenByTheNextFrameOnly) {
    eng().tapControl(obj("ok"));
    // Two frames are run to show that the touch is reported once: a flag left standing would make
    // the count 2.
    eng().runFrame();
    eng().runFrame();
    EXPECT_EQ(p().controlFrames, 1);
    // Covered, the tap is no touch on a control at all.
    eng().tapControl(obj("covered"));
    eng().runFrame();
    EXPECT_EQ(p().controlFrames, 1);
}

}  // namespace
