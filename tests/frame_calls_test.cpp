// The frame's every-frame and after-frame calls: only classes with an update or lateUpdate of
// their own are listed for them, and the lists keep scene order through copies and destruction.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/registry.h"
#include "support/fixture.h"

namespace {

std::vector<std::string> calls;

/// Has both calls; on its first update makes a copy of `spawn` if it is wired.
class ticker : public engine::Script {
public:
    static constexpr const char* kClassName = "ticker";
    static void describe(engine::Registrar<ticker>& r) { r.field("spawn", &ticker::spawn); }
    const engine::ObjectTemplate* spawn = nullptr;
    void update() override {
        calls.push_back(object().name() + ":update");
        if (spawn) {
            instantiate(*std::exchange(spawn, nullptr), {0, 0, 0});
        }
    }
    void lateUpdate() override { calls.push_back(object().name() + ":late"); }
};

/// Declares neither call: it has them only through ticker, and must still get both.
class heir : public ticker {
public:
    static constexpr const char* kClassName = "heir";
    static void describe(engine::Registrar<heir>&) {}
};

/// Only the after-frame call.
class latecomer : public engine::Script {
public:
    static constexpr const char* kClassName = "latecomer";
    static void describe(engine::Registrar<latecomer>&) {}
    void lateUpdate() override { calls.push_back(object().name() + ":late"); }
};

/// Neither call.
class idle : public engine::Script {
public:
    static constexpr const char* kClassName = "idle";
    static void describe(engine::Registrar<idle>&) {}
};

constexpr const char* kScene = R"({"objects": [
  {"name": "first", "components": [{"type": "idle"}, {"type": "ticker", "spawn": "copy"}]},
  {"name": "second", "components": [{"type": "latecomer"}]},
  {"name": "third", "components": [{"type": "heir"}, {"type": "idle"}]}
 ],
 "templates": [{"name": "copy", "components": [{"type": "heir"}]}]})";

struct FrameCalls : ::testing::Test {
    FrameCalls() {
        types.add<ticker>();
        types.add<heir>();
        types.add<latecomer>();
        types.add<idle>();
        world = std::make_unique<test::World>(types);
        world->scene(0, kScene);
        world->load(0);
        calls.clear();
    }
    engine::ScriptTypes types;
    std::unique_ptr<test::World> world;
};

TEST_F(FrameCalls, OnlyClassesWithTheirOwnCallsAreCalledInSceneOrder) {
    struct Row {
        const char* type;
        bool updates, lateUpdates;
    } rows[] = {
        {"ticker", true, true}, {"heir", true, true}, {"latecomer", false, true}, {"idle", false, false}};
    for (const Row& r : rows) {
        const engine::ScriptType* t = types.find(r.type);
        EXPECT_EQ(t->updates, r.updates) << r.type;
        EXPECT_EQ(t->lateUpdates, r.lateUpdates) << r.type;
    }
    // The copy made inside first's update is started at once and called later in the same walk.
    world->engine->runFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first:update", "third:update", "copy:update", "first:late",
                                               "second:late", "third:late", "copy:late"}));
}

TEST_F(FrameCalls, AnInactiveOrDestroyedObjectIsNoLongerCalled) {
    world->engine->runFrame();
    world->engine->scene()->findAny("first")->setActive(false);
    world->engine->destroy(*world->engine->scene()->findAny("third"));
    calls.clear();
    world->engine->runFrame();  // third goes at the end of this frame
    world->engine->runFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"copy:update", "second:late", "copy:late", "copy:update",
                                               "second:late", "copy:late"}));
}

}  // namespace
