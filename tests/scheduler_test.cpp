// The scheduler of timed sequences, driven through scripts in a small fixture scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/internal/frame_pool.h"
#include "engine/registry.h"
#include "support/fixture.h"

namespace {

// Runs coroutine sequences on small scripts and checks which steps ran, in what order and at what
// game time. Every noted step appends its object's name, its label and the time to this shared
// list, while running the world moves the clock on and resumes waits that have fallen due. The
// fixture clears the list after loading, so a test starts with it empty. Other checks ask the
// scheduler how many sequences are alive, by script and name or in total.
std::vector<std::string> events;

/// Records what its sequences do, with the game time of every step.
class probe : public engine::Script {
public:
    static constexpr const char* kClassName = "probe";
    static void describe(engine::Registrar<probe>& r) {
        r.field("ticks", &probe::ticks);
        // The names given here are what start and stop by name look up. The sequences not listed
        // are started directly from their coroutine object.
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
        // Three decimals tell neighbouring frames apart: the frame after 0.500 reads 0.517.
        std::snprintf(buf, sizeof buf, "@%.3f", time());
        events.push_back(object().name() + ":" + what + buf);
    }

    // The name is taken by value, so the coroutine frame owns a copy. A reference would dangle
    // after the first wait, once the caller's temporary string is gone.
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
        // The new instance starts before this one ends, which happens right after, so the count
        // for the name is the same after each round.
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
        // The first step of the new sequence runs inside this call, so "after" is noted before
        // "story-after-stop".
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
        // Starts the next tick directly, not by name, at the moment this one resumes, so any
        // lateness would add up from tick to tick.
        start(halfTick());
    }
    engine::Sequence nextFrame() {
        note("a");
        // Even a wait of zero suspends, and the second note comes in a later walk.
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

    /// Waits, then fails: the error comes out of the frame that resumed it.
    engine::Sequence fails(double seconds) {
        co_await wait(seconds);
        throw std::runtime_error("failed step");
    }

    using engine::Script::start;
    using engine::Script::stop;
};

/// Counts its destruction, to show that unloading destroys a waiting sequence's frame.
struct Guard {
    // Points at a local variable of the test, so the sequence's frame has to be destroyed before
    // the test returns.
    int* count;
    ~Guard() { ++*count; }
};
engine::Sequence guarded(int* count) {
    // Lives in the coroutine frame, so destroying the frame runs its destructor even though the
    // sequence never got past its wait.
    Guard g{count};
    // The test doesn't advance the clock, so the guard's count can't come from the sequence
    // finishing.
    co_await engine::Wait{engine::secondsToTicks(100)};
}

// One script sits under another and one stands apart, so deactivating "a" must reach "child" and
// leave "b" alone.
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

    // Declared before the world, so it is destroyed after the world that was built with it.
    engine::ScriptTypes types;
    std::unique_ptr<test::World> world;
};

TEST_F(Scheduler, FirstStepRunsInsideTheCaller) {
    // No frame runs before the first check, so the note at 0.000 can only come from the start call
    // itself.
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
    // rfind with position 0 tests for a prefix; each match adds 1, and the steps of "b" don't
    // count.
    for (auto& e : events) loopsOfA += e.rfind("a:loop", 0) == 0;
    EXPECT_EQ(loopsOfA, 1);  // only the first step, before the stop
}

TEST_F(Scheduler, StartByNameAlwaysAddsAnInstance) {
    a().start("loop");
    a().start("loop");
    EXPECT_EQ(sched().count(a(), "loop"), 2u);
    // Both instances restart themselves several times in these 3 seconds, yet their number stays
    // at two.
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
    // Without arguments the count covers the sequences of all scripts.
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
    // With 60 frames a second, 0.49 s falls between the frames at 0.483 and 0.500, so this wait
    // ends in the same frame as the others but has the earlier due time.
    a().start(a().steps("x", 0.49, 1));  // due earlier, resumes first
    child().start(child().steps("x", 0.5, 1));
    events.clear();
    world->run(0.5);
    // "b" comes before "child" because it was started first; in the scene file "child" stands
    // before "b".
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
        {"one tick, the earliest start filed last",
         {{0.2, 0.3}, {0.5, 9}, {0.25, 0.25}},
         {"a:x3@0.500", "b:x2@0.500", "child:x3@0.500"}},
        {"three ticks of one frame, opened latest first",
         {{0.495, 9}, {0.49, 9}, {0.485, 9}},
         {"child:x2@0.500", "b:x2@0.500", "a:x2@0.500"}},
        {"two ticks of one frame, the earlier filed out of start order",
         {{0.3, 0.2}, {0.2, 0.29}, {0.49, 9}},
         {"b:x3@0.500", "child:x2@0.500", "a:x3@0.500"}},
        {"one tick filed in three runs, the latest start first",
         {{0.2, 0.3}, {0.1, 0.4}, {0.5, 9}},
         {"a:x3@0.500", "b:x3@0.500", "child:x2@0.500"}},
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

TEST_F(Scheduler, AWalkedTickLeavesNothingFiledForTheTicksOpenedAfterIt) {
    // b's first wait and a's second end at the same tick, filed out of start order (merged for
    // the walk); b then waits 9 s in the same slot, under a tick child opened already. The room
    // of the walked tick goes to the next tick opened (a's, at 0.6 s): none of its old filings
    // may come with it.
    a().start(a().steps("x", 0.2, 0.3));
    b().start(b().steps("x", 0.5, 9));
    child().start(child().steps("y", 9.5, 9));
    world->run(0.5);
    a().start(a().steps("z", 0.1, 0.1));
    events.clear();
    world->run(1.0);
    EXPECT_EQ(events, (std::vector<std::string>{"a:z2@0.600", "a:z3@0.700"}));
    events.clear();
    world->run(9.0);
    EXPECT_EQ(events, (std::vector<std::string>{"b:x3@9.500", "child:y2@9.500"}));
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
    // The zero wait is already due during this walk, yet "a:b" must not be noted until the next
    // frame.
    EXPECT_EQ(events, (std::vector<std::string>{"a:spawn@0.500", "a:a@0.500"}));
    world->engine->runFrame();
    EXPECT_EQ(events.back(), "a:b@0.517");
}

TEST_F(Scheduler, AHalfSecondTickStaysOnScheduleForTenHours) {
    a().start("halfTick");  // first tick at once
    const double hours = 10;
    world->run(hours * 3600);
    // Ten hours hold 72,000 half seconds, plus the tick at time zero: 72,001. Ending one frame
    // late each time would lose many of them.
    EXPECT_EQ(a().ticks, int(hours * 3600 * 2) + 1);
    // The clock counts whole ticks, a million to the second, so it can be compared exactly. A
    // frame of 1/60 s is no whole number of ticks, and its rounding must not add up.
    EXPECT_EQ(world->engine->clock().now, engine::Ticks(hours * 3600) * engine::kTicksPerSecond);
}

TEST_F(Scheduler, FramesGoBackToThePoolHoweverTheirSequencesEnd) {
    // Thousands of sequences of two frame sizes on every script, ended each way a sequence
    // can end: every frame goes back, every slab is given back to the heap, and the sequences
    // started afterwards run as before in frames that come out of the same pool.
    auto& pool = engine::FramePool::local();
    std::vector<engine::SequenceId> ids;
    struct Row {
        const char* what;
        std::function<void()> end;
    } rows[] = {
        {"ran to their end (the loops restarting)",
         [this] {
             world->run(2);
             for (probe* p : {&a(), &b(), &child()}) p->stop("loop");
         }},
        {"stopped while waiting, by handle and by name",
         [this, &ids] {
             world->run(0.3);
             for (engine::SequenceId id : ids) sched().stop(id);
             for (probe* p : {&a(), &b(), &child()}) p->stop("loop");
         }},
        {"the scene reloaded with them waiting", [this] { world->load(0); }},
        {"their object deactivated",
         [this] {
             world->engine->scene()->findAny("a")->setActive(false);  // and its child
             b().stop("loop");
             world->run(2);
         }},
        {"one step failing among them",
         [this] {
             a().start(a().fails(0.25));
             EXPECT_THROW(world->run(0.3), std::runtime_error);
             world->load(0);  // the walk the error left is not taken up again
         }},
    };
    for (const Row& r : rows) {
        fresh();
        ids.clear();
        const size_t live = pool.live(), held = pool.bytesHeld();
        for (int i = 0; i < 3000; ++i)
            for (probe* p : {&a(), &b(), &child()}) {
                ids.push_back(p->start(p->steps("s", 0.1 + 0.001 * (i % 300), 0.5)));
                if (i % 3 == 0) p->start("loop");
            }
        EXPECT_GT(pool.live(), live + 9000) << r.what;
        EXPECT_GT(pool.bytesHeld(), held) << r.what;
        r.end();
        EXPECT_EQ(sched().count(), 0u) << r.what;
        EXPECT_EQ(pool.live(), live) << r.what;
        EXPECT_EQ(pool.bytesHeld(), held) << r.what;
        fresh();
        b().start(b().steps("x", 0.5, 0.25));
        world->run(1);
        EXPECT_EQ(events, (std::vector<std::string>{"b:x1@0.000", "b:x2@0.500", "b:x3@0.750"})) << r.what;
    }
}

TEST(FramePool, BlocksAreAlignedApartAndGivenBackWithTheirLastFrame) {
    // Sizes around the rounding and the slab's end, and one too large for the pool, made
    // together and released in an order unlike the one they were made in.
    engine::FramePool pool;
    const size_t sizes[] = {1, 8, 9, 16, 24, 100, 152, 160, 1000, engine::FramePool::kLargest, 5000};
    struct Made {
        unsigned char* p;
        size_t size;
    };
    std::vector<Made> made;
    for (int round = 0; round < 300; ++round)
        for (size_t n : sizes) {
            auto* p = static_cast<unsigned char*>(pool.allocate(n));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << n;
            std::fill(p, p + n, static_cast<unsigned char>(made.size()));
            made.push_back({p, n});
        }
    EXPECT_EQ(pool.live(), made.size() - 300);  // the large ones are the heap's
    // No frame wrote over another's bytes or over the pool's own (the slab of each block).
    for (size_t i = 0; i < made.size(); ++i)
        for (size_t k = 0; k < made[i].size; ++k)
            ASSERT_EQ(made[i].p[k], static_cast<unsigned char>(i)) << made[i].size;
    for (size_t i = 0; i < made.size(); i += 2) pool.release(made[i].p, made[i].size);
    for (size_t i = 0; i < made.size(); i += 2) {  // freed places are used again
        made[i].p = static_cast<unsigned char*>(pool.allocate(made[i].size));
        std::fill(made[i].p, made[i].p + made[i].size, static_cast<unsigned char>(i));
    }
    for (size_t i = 0; i < made.size(); ++i)
        for (size_t k = 0; k < made[i].size; ++k)
            ASSERT_EQ(made[i].p[k], static_cast<unsigned char>(i)) << made[i].size;
    for (size_t i = made.size(); i-- > 0;) pool.release(made[i].p, made[i].size);
    EXPECT_EQ(pool.live(), 0u);
    EXPECT_EQ(pool.bytesHeld(), 0u);
}

TEST(FramePool, FramesMadeInARowLieSideBySideInTheOrderTheirPlacesWereFreed) {
    // What keeps a walk's fresh copies next to each other: one slab is filled, its freed
    // places taken again first-freed first, then its unused end.
    engine::FramePool pool;
    constexpr size_t kSize = 100;
    std::vector<char*> made;
    for (int i = 0; i < 50; ++i) made.push_back(static_cast<char*>(pool.allocate(kSize)));
    const ptrdiff_t stride = made[1] - made[0];
    for (int i = 1; i < 50; ++i) ASSERT_EQ(made[i] - made[i - 1], stride) << i;
    for (int i : {20, 5, 7}) pool.release(made[i], kSize);
    for (int i : {20, 5, 7}) EXPECT_EQ(pool.allocate(kSize), made[i]) << i;
    made.push_back(static_cast<char*>(pool.allocate(kSize)));
    EXPECT_EQ(made.back(), made[49] + stride);
    for (char* p : made) pool.release(p, kSize);
    EXPECT_EQ(pool.bytesHeld(), 0u);
}

TEST(SchedulerTicks, WaitsBecomeExactTicks) {
    struct Case {
        double seconds;
        engine::Ticks ticks;
    } cases[] = {{0.15, 150000},
                 {0.2, 200000},
                 {29.6, 29600000},
                 {0, 0},
                 {-1, 0},
                 {std::nan(""), 0},
                 {1.0 / 3, 333333},
                 // Halves of a tick round away from zero; just under a half rounds down.
                 {5e-7, 1},
                 {2.5e-6, 3},
                 {1.0000005, 1000001},
                 {4.999999999999999e-7, 0},
                 // Past 2^52 ticks every double is a whole number of them.
                 {4503599627.370497, 4503599627370497},
                 {1e10, 10000000000000000}};
    for (auto& c : cases) EXPECT_EQ(engine::secondsToTicks(c.seconds), c.ticks) << c.seconds;
}

}  // namespace
