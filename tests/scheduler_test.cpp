// The scheduler of timed sequences, driven through scripts in a small fixture scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "support/fixture.h"

namespace {

std::vector<std::string> events;

/// Records what its sequences do, with the game time of every step.
class probe : public engine::Script {
public:
    static constexpr const char* kClassName = "probe";
    static void describe(engine::Registrar<probe>& r) {
        r.field("ticks", &probe::ticks);
        r.sequence("loop", &probe::loop);
        r.sequence("other", &probe::other);
        r.sequence("story", &probe::story);
        r.sequence("afterStory", &probe::afterStory);
        r.sequence("halfTick", &probe::halfTick);
    }

    int32_t ticks = 0;
    std::string tag;

    void note(const std::string& what) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "@%.3f", time());
        events.push_back(object().name() + ":" + what + buf);
    }

    engine::Sequence steps(std::string name, double first, double second) {
        note(name + "1");
        co_await wait(first);
        note(name + "2");
        co_await wait(second);
        note(name + "3");
    }
    engine::Sequence loop() {
        note("loop");
        co_await wait(1.0);
        start("loop");
    }
    engine::Sequence other() {
        note("other");
        co_await wait(1.0);
        start("other");
    }
    /// Stops its own name, then starts the sequence that follows it: the opening story's skip.
    engine::Sequence story() {
        note("story");
        co_await wait(1.0);
        stop("story");
        start("afterStory");
        note("story-after-stop");  // the current step still runs to its end
        co_await wait(1.0);
        note("story-never");
    }
    engine::Sequence afterStory() {
        note("after");
        co_await wait(0.5);
        note("after-done");
    }
    engine::Sequence halfTick() {
        ++ticks;
        co_await wait(0.5);
        start(halfTick());
    }
    engine::Sequence nextFrame() {
        note("a");
        co_await wait(0);
        note("b");
    }
    /// Starts a zero-wait copy during the walk: it must wait for the next walk.
    engine::Sequence spawner() {
        co_await wait(0.5);
        note("spawn");
        start(nextFrame());
    }

    /// Stops another instance when its wait is over, then starts a fresh one (which takes the
    /// stopped one's slot) that waits no time.
    engine::Sequence stopper(double seconds, engine::SequenceId* victim) {
        co_await wait(seconds);
        note("stopper");
        stop(*victim);
        start(nextFrame());
    }
    engine::Sequence victim(double seconds) {
        co_await wait(seconds);
        note("victim");
    }

    using engine::Script::start;
    using engine::Script::stop;
};

/// Counts its destruction, to show that unloading destroys a waiting sequence's frame.
struct Guard {
    int* count;
    ~Guard() { ++*count; }
};
engine::Sequence guarded(int* count) {
    Guard g{count};
    co_await engine::Wait{engine::secondsToTicks(100)};
}

constexpr const char* kScene = R"({"objects": [
  {"name": "a", "components": [{"type": "probe"}],
   "children": [{"name": "child", "components": [{"type": "probe"}]}]},
  {"name": "b", "components": [{"type": "probe"}]}
]})";

class Scheduler : public ::testing::Test {
protected:
    Scheduler() {
        types.add<probe>();
        fresh();
    }
    /// A new engine on the scene: game time starts again at 0.
    void fresh() {
        world = std::make_unique<test::World>(types);
        world->scene(0, kScene);
        world->load(0);
        events.clear();
    }
    probe& a() { return world->script<probe>("a"); }
    probe& b() { return world->script<probe>("b"); }
    probe& child() { return world->script<probe>("child"); }
    engine::Scheduler& sched() { return world->engine->scheduler(); }

    engine::ScriptTypes types;
    std::unique_ptr<test::World> world;
};

TEST_F(Scheduler, FirstStepRunsInsideTheCaller) {
    a().start(a().steps("s", 1, 1));
    ASSERT_EQ(events, (std::vector<std::string>{"a:s1@0.000"}));
    world->run(1.0);
    EXPECT_EQ(events.back(), "a:s2@1.000");
}

TEST_F(Scheduler, StopByNameLeavesDirectStartsAndOtherNames) {
    a().start("loop");
    a().start("other");
    a().start(a().steps("direct", 2, 2));
    b().start("loop");
    a().stop("loop");
    EXPECT_EQ(sched().count(a(), "loop"), 0u);
    EXPECT_EQ(sched().count(a(), "other"), 1u);
    EXPECT_EQ(sched().count(b(), "loop"), 1u);
    world->run(2.0);
    EXPECT_NE(std::find(events.begin(), events.end(), "a:direct2@2.000"), events.end());
    int loopsOfA = 0;
    for (auto& e : events) loopsOfA += e.rfind("a:loop", 0) == 0;
    EXPECT_EQ(loopsOfA, 1);  // only the first step, before the stop
}

TEST_F(Scheduler, StartByNameAlwaysAddsAnInstance) {
    a().start("loop");
    a().start("loop");
    EXPECT_EQ(sched().count(a(), "loop"), 2u);
    world->run(3.0);
    EXPECT_EQ(sched().count(a(), "loop"), 2u);
    a().stop("loop");  // stops both
    EXPECT_EQ(sched().count(a(), "loop"), 0u);
    a().stop("loop");  // twice is once
}

TEST_F(Scheduler, ASequenceStoppingItsOwnNameEndsAtItsCurrentStep) {
    a().start("story");
    world->run(3.0);
    EXPECT_EQ(events, (std::vector<std::string>{"a:story@0.000", "a:after@1.000", "a:story-after-stop@1.000",
                                                "a:after-done@1.500"}));
    EXPECT_EQ(sched().count(), 0u);
}

TEST_F(Scheduler, DeactivatingAnObjectStopsItsAndItsChildrensSequences) {
    a().start("loop");
    child().start("loop");
    b().start("loop");
    a().object().setActive(false);
    EXPECT_EQ(sched().count(a(), "loop"), 0u);
    EXPECT_EQ(sched().count(child(), "loop"), 0u);
    EXPECT_EQ(sched().count(b(), "loop"), 1u);
    // A script on an inactive object starts nothing.
    EXPECT_FALSE(child().start("loop"));
    a().object().setActive(true);
    EXPECT_TRUE(child().start("loop"));
}

TEST_F(Scheduler, AReloadDestroysEverySequence) {
    int destroyed = 0;
    a().start(guarded(&destroyed));
    b().start("loop");
    world->load(0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(world->engine->scheduler().count(), 0u);
}

TEST_F(Scheduler, DueTogetherResumeByDueTimeThenStartOrder) {
    // Started in the order b, a, child with waits that fall due in the same frame.
    b().start(b().steps("x", 0.5, 1));
    a().start(a().steps("x", 0.49, 1));  // due earlier, resumes first
    child().start(child().steps("x", 0.5, 1));
    events.clear();
    world->run(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"a:x2@0.500", "b:x2@0.500", "child:x2@0.500"}));
}

TEST_F(Scheduler, DueTogetherResumeByDueTickThenStartOrderHoweverTheyWereFiled) {
    // Each row starts three instances in turn on a, b, child: (first wait, second wait). Their
    // last steps fall due in the frame of 0.5 s, reached through different waits and frames, so
    // they are filed for their ticks in an order unlike their start order.
    struct Row {
        const char* what;
        double waits[3][2];
        std::vector<std::string> order;  // who resumes at 0.5 s, in turn
    } rows[] = {
        {"one tick, the earliest start filed last", {{0.2, 0.3}, {0.5, 9}, {0.25, 0.25}},
         {"a:x3@0.500", "b:x2@0.500", "child:x3@0.500"}},
        {"three ticks of one frame, opened latest first", {{0.495, 9}, {0.49, 9}, {0.485, 9}},
         {"child:x2@0.500", "b:x2@0.500", "a:x2@0.500"}},
        {"two ticks of one frame, the earlier filed out of start order", {{0.3, 0.2}, {0.2, 0.29}, {0.49, 9}},
         {"b:x3@0.500", "child:x2@0.500", "a:x3@0.500"}},
    };
    for (const Row& r : rows) {
        fresh();
        probe* who[] = {&a(), &b(), &child()};
        for (int i = 0; i < 3; ++i) who[i]->start(who[i]->steps("x", r.waits[i][0], r.waits[i][1]));
        world->run(0.48);  // to the frame before 0.5 s
        events.clear();
        world->engine->runFrame();
        EXPECT_EQ(events, r.order) << r.what;
    }
}

TEST_F(Scheduler, AFarWaitResumesAtItsTickWhileNearerOnesComeAndGo) {
    a().start(a().steps("far", 100.0001, 1));  // between two frames: resumes at the next one
    b().start("loop");
    child().start("halfTick");
    world->run(100.0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a:far2@100.000"), 0);
    world->engine->runFrame();
    EXPECT_EQ(events.back(), "a:far2@100.017");
    EXPECT_EQ(child().ticks, 201);
}

TEST_F(Scheduler, AnInstanceStoppedInsideTheWalkThatWouldResumeItIsNotResumed) {
    // The stopped instance is due in the same walk: in the same tick, or in a later tick of
    // the same frame. Its slot goes at once to the fresh instance, which must wait for the
    // next walk.
    struct Row {
        const char* what;
        double stopperWait, victimWait;
    } rows[] = {{"same tick", 0.5, 0.5}, {"later tick of the frame", 0.49, 0.495}};
    for (const Row& r : rows) {
        fresh();
        engine::SequenceId victim;
        a().start(a().stopper(r.stopperWait, &victim));
        victim = b().start(b().victim(r.victimWait));
        events.clear();
        world->run(0.5);
        EXPECT_EQ(events, (std::vector<std::string>{"a:stopper@0.500", "a:a@0.500"})) << r.what;
        world->engine->runFrame();
        EXPECT_EQ(events.back(), "a:b@0.517") << r.what;
        EXPECT_EQ(sched().count(), 0u) << r.what;
    }
}

TEST_F(Scheduler, SequencesStartedDuringTheWalkWaitForTheNextOne) {
    a().start(a().spawner());
    world->run(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"a:spawn@0.500", "a:a@0.500"}));
    world->engine->runFrame();
    EXPECT_EQ(events.back(), "a:b@0.517");
}

TEST_F(Scheduler, AHalfSecondTickStaysOnScheduleForTenHours) {
    a().start("halfTick");  // first tick at once
    const double hours = 10;
    world->run(hours * 3600);
    EXPECT_EQ(a().ticks, int(hours * 3600 * 2) + 1);
    EXPECT_EQ(world->engine->clock().now, engine::Ticks(hours * 3600) * engine::kTicksPerSecond);
}

TEST(SchedulerTicks, WaitsBecomeExactTicks) {
    struct Case {
        double seconds;
        engine::Ticks ticks;
    } cases[] = {{0.15, 150000}, {0.2, 200000}, {29.6, 29600000}, {0, 0}, {-1, 0}, {1.0 / 3, 333333}};
    for (auto& c : cases) EXPECT_EQ(engine::secondsToTicks(c.seconds), c.ticks) << c.seconds;
}

}  // namespace
