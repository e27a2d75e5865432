// The headless backend's event log, on a small fixture scene: what it keeps, with which game
// time, in which order, and what it leaves out.
#include "engine/internal/event_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/registry.h"
#include "support/fixture.h"

namespace {

using engine::EventKind;

/// A script whose sequence does one thing of each kind per step, as a conversation does.
class actor : public engine::Script {
public:
    static constexpr const char* kClassName = "actor";
    static void describe(engine::Registrar<actor>& r) {
        r.field("line", &actor::line);
        r.field("cam", &actor::cam);
        r.field("prop", &actor::prop);
        r.field("anim", &actor::anim);
        r.field("mood", &actor::mood);
    }

    engine::AudioSource* line = nullptr;
    engine::Camera* cam = nullptr;
    engine::GameObject* prop = nullptr;
    engine::Animator* anim = nullptr;
    int32_t mood = 1;

    engine::Sequence scene() {
        mood = 2;
        cam->object().setActive(true);
        line->play();
        co_await wait(1.5);
        anim->setTrigger("talk");
        prop->setActive(false);
        prop->setActive(false);  // asked twice: the second request changes nothing
        co_await wait(0.25);
        cam->object().setActive(false);
        mood = 1;
    }

    using engine::Script::start;
};

constexpr const char* kScene = R"({"objects": [
  {"name": "voice", "components": [{"type": "AudioSource", "clip": "hello", "length": 1.0}]},
  {"name": "closeUp", "active": false, "components": [{"type": "Camera", "main": false}]},
  {"name": "prop"},
  {"name": "body", "components": [{"type": "Animator"}]},
  {"name": "stage", "components": [{"type": "actor", "line": "voice", "cam": "closeUp", "prop": "prop",
                                    "anim": "body"}]}
]})";

class EventLog : public ::testing::Test {
protected:
    EventLog() {
        types.add<actor>();
        world = std::make_unique<test::World>(types);
        world->scene(0, kScene);
        world->load(0);
    }
    actor& stage() { return world->script<actor>("stage"); }
    engine::EventLog& log() { return world->backend.events(); }
    /// The log as "time kind subject" lines, for whole-list comparisons.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& e : world->backend.events().events()) out.push_back(engine::describe(e));
        return out;
    }
    void watchMood() {
        log().watchFace("stage", [this] { return stage().mood; });
    }

    engine::ScriptTypes types;
    std::unique_ptr<test::World> world;
};

TEST_F(EventLog, KeepsNothingUntilStartedAndNothingOnceStopped) {
    stage().start(stage().scene());
    world->run(2);
    EXPECT_TRUE(log().events().empty());
    log().start();
    stage().line->play();
    log().stop();
    stage().line->play();
    EXPECT_EQ(lines(), (std::vector<std::string>{"2.000 s sound started voice \"hello\""}));
}

TEST_F(EventLog, StepsInOrderAtTheirGameTimeWithTheFacesTheyChanged) {
    watchMood();
    log().start();
    stage().start(stage().scene());
    world->run(2);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "0.000 s camera on closeUp",
                           "0.000 s sound started voice \"hello\"",
                           "0.000 s face stage = 2",  // read when the step ends
                           "1.500 s trigger body \"talk\"",
                           "1.500 s object off prop",
                           "1.500 s object off prop",
                           "1.750 s camera off closeUp",
                           "1.750 s face stage = 1",
                       }));
    // The second request is kept, marked as changing nothing.
    const auto& e = log().events();
    EXPECT_TRUE(e[4].changed);
    EXPECT_FALSE(e[5].changed);
    EXPECT_EQ(e[1].object, &stage().line->object());
}

TEST_F(EventLog, AFaceWrittenOutsideASequenceShowsAtTheEndOfItsFrame) {
    watchMood();
    log().start();
    world->run(0.5);
    stage().mood = 2;  // as a button handler would, between frames
    stage().mood = 3;
    world->engine->runFrame();
    world->engine->runFrame();
    EXPECT_EQ(lines(), (std::vector<std::string>{"0.517 s face stage = 3"}));
}

TEST_F(EventLog, ASoundStopIsKeptOnlyWhenItCutsTheSoundOff) {
    log().start();
    auto& voice = *stage().line;
    voice.play();
    world->run(0.5);
    voice.stop();  // half-way: cut off
    voice.play();
    world->run(1.5);
    voice.stop();  // its one second has run out: nothing to cut
    EXPECT_EQ(lines(), (std::vector<std::string>{"0.000 s sound started voice \"hello\"",
                                                 "0.500 s sound stopped voice \"hello\"",
                                                 "0.500 s sound started voice \"hello\""}));
}

TEST_F(EventLog, StoreWritesButNotReads) {
    log().start();
    auto& store = world->engine->store();
    store.set("dv_lbig", 1);
    (void)store.get("dv_lbig");
    (void)store.has("dv_lbig");
    store.remove("dv_lbig");
    store.clear();
    EXPECT_EQ(lines(), (std::vector<std::string>{"0.000 s store set dv_lbig = 1",
                                                 "0.000 s store removed dv_lbig", "0.000 s store cleared"}));
}

TEST_F(EventLog, ASceneLoadLogsNoneOfItsSetUpAndDropsTheFacesFollowed) {
    watchMood();
    log().start();
    world->load(0);  // the file switches closeUp off as it builds the scene
    stage().mood = 2;
    world->engine->runFrame();
    EXPECT_TRUE(log().events().empty()) << lines().front();
}

/// Plays its sound as it starts, as a bullet's shot does.
class chirp : public engine::Script {
public:
    static constexpr const char* kClassName = "chirp";
    static void describe(engine::Registrar<chirp>& r) { r.field("voice", &chirp::voice); }
    void started() override { voice->play(); }
    engine::AudioSource* voice = nullptr;
};

TEST(EventLogOfCopies, ACopyComesBeforeWhatItsScriptsDoAtOnceAndADestroyIsKeptOnce) {
    engine::ScriptTypes types;
    types.add<chirp>();
    test::World w(types);
    w.scene(0, R"({"objects": [{"name": "holder"}],
      "templates": [{"name": "spark", "components": [{"type": "AudioSource", "clip": "pop", "length": 0.5},
                                                      {"type": "chirp", "voice": "spark"}],
                     "children": [{"name": "glow"}]}]})");
    w.load(0);
    engine::EventLog& log = w.backend.events();
    log.start();
    engine::GameObject& copy = w.engine->instantiate(*w.engine->scene()->findTemplate("spark"), {0, 0, 0});
    w.engine->runFrame();
    w.engine->destroy(copy);
    w.engine->destroy(copy);  // twice is once
    w.engine->runFrame();
    std::vector<std::string> lines;
    for (const auto& e : log.events()) lines.push_back(engine::describe(e));
    // One entry for the copy and one for its destruction: its child is not logged apart.
    EXPECT_EQ(lines, (std::vector<std::string>{"0.000 s object made spark \"spark\"",
                                               "0.000 s sound started spark \"pop\"",
                                               "0.017 s object destroyed spark"}));
    EXPECT_EQ(log.events().front().object, &copy);
    EXPECT_EQ(log.events().back().object, nullptr);  // the object is gone; its entry stays
}

}  // namespace
