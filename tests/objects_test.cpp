// Objects made and destroyed while a scene runs: templates in the scene file, copies created at
// a position and started inside the call, destruction deferred to the end of the frame, handles
// that detect a destroyed object, and the keys and repeating buttons that work controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/internal/error.h"
#include "engine/internal/physics.h"
#include "engine/registry.h"
#include "support/fixture.h"

namespace {

using engine::GameObject;
using engine::ObjectId;

// The log shared by the scripts below and the tests. Scripts append to it as the engine calls
// them, so its order is the order of the calls. The fixtures `Objects` and `Keys` empty it before
// they load their scene, since it outlives each test.
std::vector<std::string> events;

/// Counts what the shots hit and remembers the last copy it was shown.
class tally : public engine::Script {
public:
    // The name by which a scene file asks for this script, as in `"type": "tally"`.
    static constexpr const char* kClassName = "tally";
    // The strings are what scene files use: the `knob` template binds its button to `count` by
    // that text, so renaming one means changing the scenes too.
    static void describe(engine::Registrar<tally>& r) {
        r.field("hits", &tally::hits);
        r.field("last", &tally::last);
        r.field("seen", &tally::seen);
        r.operation("count", &tally::count);
    }
    void count() { ++hits; }
    int32_t hits = 0;
    // A single pointer and a list of them, so that a test can check what becomes of both forms
    // when the object they point at is destroyed.
    GameObject* last = nullptr;
    std::vector<GameObject*> seen;
};

/// A shot: scores on what is tagged "enemy" and both go, as the shooter's bullets do; ends by
/// itself after 3 s.
class shot : public engine::Script {
public:
    static constexpr const char* kClassName = "shot";
    // In the scene file the three fields are plain names. `target` and `self` become pointers to
    // objects and `spawn` a pointer to a template, as the member's type says. The sequence is
    // registered by name because `started` starts it by name.
    static void describe(engine::Registrar<shot>& r) {
        r.field("target", &shot::target);
        r.field("self", &shot::self);
        r.field("spawn", &shot::spawn);
        r.sequence("selfDestruct", &shot::selfDestruct);
    }
    GameObject* target = nullptr;
    GameObject* self = nullptr;
    const engine::ObjectTemplate* spawn = nullptr;
    /// What the shot saw of itself right after destroying itself inside its trigger call.
    static inline std::string afterDestroy;

    // Both hooks log the object's name, which lets a test see that they run, in which order, and
    // whether they are done when the creating call returns.
    void created() override { events.push_back("created " + object().name()); }
    void started() override {
        events.push_back("started " + object().name());
        // The text must be the one registered in `describe`. From here on the scheduler holds one
        // more sequence for each living shot, which the tests count.
        start("selfDestruct");
    }
    // Suspends for 3 s and then destroys its own object. If the shot goes earlier, its sequence is
    // dropped with it, so the last line is not reached for a shot that has already hit something.
    engine::Sequence selfDestruct() {
        co_await wait(3.0);
        destroy(object());
    }
    // Anything not tagged `enemy` is ignored, other shots included, since their tag is `bullet`. A
    // hit needs an active object named `counter` with a `tally` on it; the scene of the `Objects`
    // fixture provides it.
    void triggerEnter(engine::Collider& other) override {
        if (other.object().tag() != "enemy") return;
        auto* t = find("counter")->get<tally>();
        ++t->hits;
        // The handle is taken while the shot still counts as present, so that resolving it
        // afterwards tests a handle that was good a moment before.
        ObjectId me = object().id();
        destroy(other.object());
        destroy(object());
        // Reading the object after destroying it works because it is removed only when the frame
        // ends. Each of the four words records one view of it. `unfound` means that a search by
        // name does not give this object; it would also be written if another copy named `shot`
        // were found. The string is static because the test reads it once the shot is gone.
        afterDestroy = std::string(object().destroyed() ? "destroyed" : "here") +
                       (object().visible() ? " visible" : " hidden") +
                       (resolve(me) ? " resolves" : " stale") +
                       (find("shot") == &object() ? " found" : " unfound");
    }
};

// Copies add different numbers to the scene: a shot is two objects, itself and `tip`, with one
// script; a rock or a knob is one object without a script. Shot and rock are spheres of radius
// 0.5, so they overlap when their centres are less than 1 apart. The shot names `rock`, a template
// that comes later in the list.
const char* kScene = R"({"objects": [
  {"name": "counter", "components": [{"type": "tally"}]},
  {"name": "anchor"}
 ],
 "templates": [
  {"name": "shot", "tag": "bullet", "position": [9, 9, 9], "components": [
     {"type": "SphereCollider", "radius": 0.5, "trigger": true}, {"type": "RigidBody"},
     {"type": "shot", "target": "anchor", "self": "tip", "spawn": "rock"}],
   "children": [{"name": "tip", "position": [0, 1, 0]}]},
  {"name": "rock", "tag": "enemy", "components": [
     {"type": "SphereCollider", "radius": 0.5, "trigger": true}, {"type": "RigidBody"}]},
  {"name": "knob", "components": [{"type": "UiRect", "rect": [0, 0, 10, 10]},
     {"type": "Button", "target": "counter", "handler": "count"}]}
 ]})";

// The base for tests that make copies. The counts are taken right after the load, so that a test
// can state its result as a difference, such as `baseObjects + 2` for one living shot.
struct Objects : ::testing::Test {
    // Real physics is passed in because the hits come from trigger calls between overlapping
    // spheres; the other worlds in these tests do without it.
    Objects() : w(types(), engine::makeBulletPhysics()) {
        events.clear();
        w.scene(0, kScene);
        w.load(0);
        scene = w.engine->scene();
        baseObjects = scene->objects().size();
        baseScripts = scene->scripts().size();
    }
    // Built on first use and shared by the tests, also by the table of template faults further
    // down. Being static, it outlives each world that is made from it.
    static engine::ScriptTypes& types() {
        static engine::ScriptTypes t = [] {
            engine::ScriptTypes x;
            x.add<tally>();
            x.add<shot>();
            return x;
        }();
        return t;
    }
    // The name must be that of a template, since the result of the search is used without a check.
    // The reference is good until the copy is destroyed and the frame ends; a test that looks
    // later keeps the object's id instead.
    GameObject& make(const char* name, engine::Vec3 at) {
        return w.engine->instantiate(*scene->findTemplate(name), at);
    }
    tally& counter() { return w.script<tally>("counter"); }

    test::World w;
    engine::Scene* scene = nullptr;
    size_t baseObjects = 0, baseScripts = 0;
};

TEST_F(Objects, ACopyIsMadeAtItsPlaceWiredAndStartedInsideTheCall) {
    // The log is read before any frame has run, so both hooks must have been called inside `make`.
    GameObject& a = make("shot", {1, 2, 3});
    EXPECT_EQ(events, (std::vector<std::string>{"created shot", "started shot"}));
    // A second copy of the same template shows that references inside it are resolved for each
    // copy: with one copy alone, a `self` shared by all would go unnoticed.
    GameObject& b = make("shot", {-1, 0, 0});
    EXPECT_EQ(a.name(), "shot");
    EXPECT_EQ(a.tag(), "bullet");
    EXPECT_EQ(a.parent(), nullptr);                    // at the top level, wherever the caller sits
    EXPECT_NEAR(a.transform().position().y, 2, 1e-6);  // the template's own position is replaced
    auto* sa = a.get<shot>();
    auto* sb = b.get<shot>();
    EXPECT_EQ(sa->target, scene->findAny("anchor"));  // a scene object
    ASSERT_NE(sa->self, nullptr);
    EXPECT_EQ(sa->self->parent(), &a);  // its own child, not another copy's
    EXPECT_EQ(sb->self->parent(), &b);
    // The child stands 1 above its parent in the template, and the parent was placed at height 2,
    // so its position in the world is 2 + 1 = 3.
    EXPECT_NEAR(sa->self->transform().position().y, 3, 1e-6);
    EXPECT_EQ(sa->spawn, scene->findTemplate("rock"));
    // Two shots of two objects each. The children count as objects of the scene in their own
    // right.
    EXPECT_EQ(scene->objects().size(), baseObjects + 4);
    // A template is no object of the scene: nothing finds it before a copy is made.
    EXPECT_EQ(scene->findTemplate("tip"), nullptr);
}

TEST_F(Objects, AShotAndWhatItHitGoAtTheEndOfTheFrame) {
    // The number of waiting sequences before the shot exists, so that the test can show one more
    // afterwards and the same number again at the end.
    const size_t sequences = w.engine->scheduler().count();
    make("rock", {0, 0, 0});
    // The centres are 0.5 apart and the radii add up to 1, so the two overlap from the start and
    // one frame is enough for the hit.
    GameObject& s = make("shot", {0.5f, 0, 0});
    // Kept because `s` refers to an object that no longer exists after the frame.
    ObjectId id = s.id();
    EXPECT_EQ(w.engine->scheduler().count(), sequences + 1);  // its self-destruction waits
    w.engine->runFrame();
    // Inside the trigger call the shot was still there to read, counted as inactive.
    EXPECT_EQ(shot::afterDestroy, "destroyed hidden stale unfound");
    EXPECT_EQ(counter().hits, 1);
    EXPECT_EQ(scene->resolve(id), nullptr);
    // Rock, shot and the shot's child are all gone, and the checks below show that the script and
    // the waiting sequence went with them.
    EXPECT_EQ(scene->objects().size(), baseObjects);
    EXPECT_EQ(scene->scripts().size(), baseScripts);
    EXPECT_EQ(w.engine->scheduler().count(), sequences);
}

// Both shots overlap the rock, each 0.5 from it. The first one handled destroys the rock, and from
// then on the rock must not count as a hit for the other, although it stays in memory until the
// frame ends.
TEST_F(Objects, TwoShotsAtOneEnemyInOneFrameScoreOnce) {
    make("rock", {0, 0, 0});
    make("shot", {0.5f, 0, 0});
    GameObject& second = make("shot", {-0.5f, 0, 0});
    w.engine->runFrame();
    EXPECT_EQ(counter().hits, 1);
    // The second shot found nothing left to hit and flies on.
    EXPECT_TRUE(scene->resolve(second.id()));
    // What is left is the second shot and its child; the rock, the first shot and that shot's
    // child have been removed.
    EXPECT_EQ(scene->objects().size(), baseObjects + 2);
}

TEST_F(Objects, AStaleHandleIsDetectedEvenWhenItsSlotIsReused) {
    GameObject& enemy = make("rock", {50, 0, 0});
    ObjectId old = enemy.id();
    w.engine->destroy(enemy);
    w.engine->destroy(enemy);  // twice is once
    // The slot becomes free when the object is really removed, at the end of the frame. Without
    // this frame the next copy could not take it.
    w.engine->runFrame();
    GameObject& next = make("rock", {60, 0, 0});
    EXPECT_EQ(next.id().slot, old.slot);  // the freed slot is taken again...
    // Slots are reused, so a slot alone does not identify an object. The ids must differ in some
    // other part, or the old handle would silently reach the new rock.
    EXPECT_NE(next.id(), old);
    EXPECT_EQ(scene->resolve(old), nullptr);  // ...and the old handle does not reach it
    EXPECT_EQ(scene->resolve(next.id()), &next);
    // A handle that was not given any object resolves to nothing, like a stale one.
    EXPECT_EQ(scene->resolve(ObjectId{}), nullptr);
}

TEST_F(Objects, WhatStaysNoLongerPointsAtWhatWent) {
    GameObject& a = make("rock", {50, 0, 0});
    GameObject& b = make("rock", {60, 0, 0});
    counter().last = &a;
    // The object to be destroyed stands between two that stay, so the test sees both that its
    // entry is cleared and that its neighbours are untouched.
    counter().seen = {&b, &a, scene->findAny("anchor")};
    w.engine->destroy(a);
    w.engine->runFrame();
    EXPECT_EQ(counter().last, nullptr);
    // The list keeps its length: the entry becomes null and is not removed, so indices into it
    // stay good. Code that walks such a list must expect null entries.
    EXPECT_EQ(counter().seen, (std::vector<GameObject*>{&b, nullptr, scene->findAny("anchor")}));
}

TEST_F(Objects, AControlOfACopyIsBoundToNothingOnceItsTargetInTheSceneIsGone) {
    // First the normal case: the tap reaches the button, which calls `count` on the counter. This
    // shows that the binding worked before its target was taken away.
    GameObject& before = make("knob", {0, 0, 0});
    w.engine->tapControl(before);
    EXPECT_EQ(counter().hits, 1);
    // From here on `counter()` has nothing to return and must not be used in this test.
    w.engine->destroy(*scene->findAny("counter"));
    w.engine->runFrame();
    EXPECT_EQ(before.get<engine::Button>()->target, nullptr);
    // The template was read while the counter existed. A copy made now must not receive the old
    // pointer, so the binding has to be looked up or cleared on creation too, not just in copies
    // already made.
    GameObject& after = make("knob", {0, 0, 0});  // made once the target has gone
    EXPECT_EQ(after.get<engine::Button>()->target, nullptr);
    EXPECT_EQ(w.engine->tapControl(after).object, &after);  // lands on it, and nothing is called
}

TEST_F(Objects, AShotEndsByItselfAfterThreeSeconds) {
    const size_t sequences = w.engine->scheduler().count();
    // Far from anything it could hit, so the shot's own timer is what ends it. The returned
    // reference is dropped, as it would not outlive the test's last frame.
    make("shot", {50, 0, 0});
    // At 60 frames a second, 179 frames are about 2.983 s, just short of the wait; frame 180
    // reaches 3 s. The shot is destroyed in that frame and removed at its end, so one frame more
    // is enough for the counts to fall.
    w.run(2.98);  // frame 179
    EXPECT_EQ(scene->objects().size(), baseObjects + 2);
    w.run(0.02);  // frame 180 is 3 s
    EXPECT_EQ(scene->objects().size(), baseObjects);
    EXPECT_EQ(w.engine->scheduler().count(), sequences);
}

TEST_F(Objects, DestroyingAParentTakesItsChildrenAndStopsTheirSequences) {
    const size_t sequences = w.engine->scheduler().count();
    GameObject& s = make("shot", {50, 0, 0});
    GameObject* tip = s.get<shot>()->self;
    // Both are taken while the copy is alive: the pointer is read only before the frame ends, and
    // the id serves afterwards.
    ObjectId tipId = tip->id();
    w.engine->destroy(s);
    // A sequence resumed between the destruction and the end of the frame would run on an object
    // already given up, so it has to be stopped inside the call.
    EXPECT_EQ(w.engine->scheduler().count(), sequences);  // at once, not at the frame's end
    EXPECT_TRUE(tip->destroyed());
    w.engine->runFrame();
    EXPECT_EQ(scene->resolve(tipId), nullptr);
    EXPECT_EQ(scene->objects().size(), baseObjects);
}

// Two choices are followed here: the main camera is the first in scene order whose `main` is set,
// the shown camera is the one of greatest depth. The scene order is `plain`, `fixed`, then copies
// of `eye`.
TEST(SceneCameras, ACameraMadeGivenOrDestroyedWhileTheSceneRunsCountsAtOnceInSceneOrder) {
    engine::ScriptTypes types;
    test::World w(types);
    w.scene(
        0,
        R"({"objects": [{"name": "plain"}, {"name": "fixed", "components": [{"type": "Camera", "depth": 1}]}],
 "templates": [{"name": "eye", "components": [{"type": "Camera", "depth": 5}]}]})");
    w.load(0);
    engine::Scene& s = *w.engine->scene();
    GameObject& fixed = *s.findAny("fixed");
    EXPECT_EQ(s.mainCamera(), fixed.get<engine::Camera>());
    GameObject& eye = w.engine->instantiate(*s.findTemplate("eye"), {});
    EXPECT_EQ(s.mainCamera(), fixed.get<engine::Camera>());  // the first in scene order
    // The copy's depth is 5 against 1 for the fixed camera. The main camera stays the fixed one,
    // as depth plays no part in that choice.
    EXPECT_EQ(s.shownCamera(), eye.get<engine::Camera>());   // the deepest
    // A camera given later to an object made before the others takes that object's place.
    auto& late = s.findAny("plain")->add(std::make_unique<engine::Camera>());
    EXPECT_EQ(s.mainCamera(), &late);
    // Takes the first camera out of the choice of the main one without removing it. With `fixed`
    // destroyed as well, the search passes on to the copy made last.
    late.main = false;
    w.engine->destroy(fixed);
    w.engine->runFrame();
    EXPECT_EQ(s.mainCamera(), eye.get<engine::Camera>());
    w.engine->destroy(eye);
    w.engine->runFrame();
    EXPECT_EQ(s.mainCamera(), nullptr);
    // The camera that remains is not a main one, so there is no main camera, yet it is still
    // shown: the choice by depth does not look at `main`.
    EXPECT_EQ(s.shownCamera(), &late);
}

// `find` skips objects that are switched off or destroyed; `findAny` also gives one that is
// switched off. The table drives both searches through the same changes.
TEST(SceneNames, FindingByNameTakesTheFirstOfThatNameInSceneOrderThatIsStillThere) {
    engine::ScriptTypes types;
    test::World w(types);
    w.scene(0, R"({"objects": [{"name": "plain"}], "templates": [{"name": "echo"}]})");
    w.load(0);
    engine::Scene& s = *w.engine->scene();
    const engine::ObjectTemplate& echo = *s.findTemplate("echo");
    // Copies of one template share its name.
    GameObject* e[] = {&w.engine->instantiate(echo, {}), &w.engine->instantiate(echo, {}),
                       &w.engine->instantiate(echo, {})};
    // The expected copies are given as indices and not as pointers, because the last step puts a
    // new object at index 0.
    struct Step {
        const char* what;
        std::function<void()> change;
        int found, foundAny;  // which copy find and findAny give after the change; -1: none
    };
    // The steps build on each other and must stay in this order. After the second one is
    // destroyed, `find` passes over copy 0, which is off, and copy 1, and gives copy 2, while
    // `findAny` still gives copy 0.
    const Step steps[] = {
        {"three copies", [] {}, 0, 0},
        {"the first switched off", [&] { e[0]->setActive(false); }, 1, 0},
        {"the second destroyed, there until the frame ends", [&] { w.engine->destroy(*e[1]); }, 2, 0},
        {"the frame ends", [&] { w.engine->runFrame(); }, 2, 0},
        {"the first goes too",
         [&] {
             w.engine->destroy(*e[0]);
             w.engine->runFrame();
         },
         2, 2},
        {"the last goes",
         [&] {
             w.engine->destroy(*e[2]);
             w.engine->runFrame();
         },
         -1, -1},
        {"a fresh copy", [&] { e[0] = &w.engine->instantiate(echo, {}); }, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The change runs before the array is read, and the functions hold it by reference, so the
        // comparison sees the pointer that the last step has just stored.
        step.change();
        EXPECT_EQ(s.find("echo"), step.found < 0 ? nullptr : e[step.found]);
        EXPECT_EQ(s.findAny("echo"), step.foundAny < 0 ? nullptr : e[step.foundAny]);
    }
    // The changes to the copies must not disturb another name: the object from the scene file is
    // still found, and still stands first.
    EXPECT_EQ(s.find("plain"), s.objects().front().get());
    EXPECT_EQ(s.findAny("nothing"), nullptr);
}

// Each case replaces only the templates; the scene holds one object, `anchor`, which has no
// script. That gives a name to clash with, and a target to which a button cannot be bound.
TEST(ObjectTemplates, EveryFaultNamesFileObjectFieldAndIndex) {
    struct Case {
        const char* what;
        const char* templates;
        std::string message;
    };
    // A fault inside a component names the object and field; a fault of the list itself, such as a
    // clashing name, gives the list and the index from 0, so the second of two equal names is
    // index 1.
    const Case cases[] = {
        {"unknown script field", R"([{"name": "t", "components": [{"type": "shot", "speed": 1}]}])",
         "scene0.json: object 't', component 'shot', field 'speed': unknown field"},
        {"missing object", R"([{"name": "t", "components": [{"type": "shot", "target": "ghost"}]}])",
         "scene0.json: object 't', component 'shot', field 'target': reference to missing object 'ghost'"},
        {"missing template", R"([{"name": "t", "components": [{"type": "shot", "spawn": "ghost"}]}])",
         "scene0.json: object 't', component 'shot', field 'spawn': no template named 'ghost'"},
        {"an agent", R"([{"name": "t", "components": [{"type": "NavAgent"}]}])",
         "scene0.json: object 't', component 'NavAgent': a template cannot carry a NavAgent"},
        {"a walkable surface",
         R"([{"name": "t", "children": [{"name": "floor", "components": [{"type": "Walkable"}]}]}])",
         "scene0.json: object 'floor', component 'Walkable': a template cannot carry a Walkable"},
        {"a button bound to an object without a script",
         R"([{"name": "t", "components": [{"type": "Button", "target": "anchor", "handler": "fire"}]}])",
         "scene0.json: object 't', component 'Button', field 'target': object 'anchor' has no script"},
        {"a missing material", R"([{"name": "t", "components": [{"type": "Renderer", "material": "gold"}]}])",
         "scene0.json: object 't', component 'Renderer', field 'material': no material named 'gold'"},
        {"named like a scene object", R"([{"name": "anchor"}])",
         "scene0.json: field 'templates', index 0: template named 'anchor' like an object of the scene"},
        {"a child named like a scene object", R"([{"name": "t", "children": [{"name": "anchor"}]}])",
         "scene0.json: field 'children', index 0: template object named like an object of the scene: "
         "'anchor'"},
        {"two templates of one name", R"([{"name": "t"}, {"name": "t"}])",
         "scene0.json: field 'templates', index 1: duplicate template name 't'"},
        {"no name", R"([{"tag": "x"}])", "scene0.json: field 'templates', index 0: template without a name"},
        {"not a list", R"({"name": "t"})", "scene0.json: field 'templates': expected an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so that a failed load leaves nothing behind for the next. The
        // shared types make the script `shot` known to the loader.
        test::World w(Objects::types());
        // The text is put in as raw JSON, which is how one case can give an object where a list is
        // expected.
        w.scene(0, std::string(R"({"objects": [{"name": "anchor"}], "templates": )") + c.templates + "}");
        try {
            w.load(0);
            // Reached when the load did not throw. It records a failure and goes on, so one
            // accepted fault does not hide the cases after it.
            ADD_FAILURE() << "no error";
        } catch (const engine::SceneError& e) {
            std::string m = e.what();
            // Drops whatever stands before the scene's file name in the message, so the expected
            // texts need not contain it. The comparison then covers just the expected length and
            // lets details follow.
            m = m.substr(m.find("scene0.json"));
            EXPECT_EQ(m.substr(0, c.message.size()), c.message) << m;
        }
    }
}

// --- Keys and held buttons -------------------------------------------------------------------

class pad : public engine::Script {
public:
    static constexpr const char* kClassName = "pad";
    // Buttons and key bindings refer to these names. Two names may lead to one method, as the last
    // two lines do with `fire`.
    static void describe(engine::Registrar<pad>& r) {
        r.operation("goleft", &pad::goleft);
        r.operation("goStop", &pad::goStop);
        r.operation("fire", &pad::fire);
        r.operation("hidden", &pad::fire);
    }
    /// The world's view: a frame in which a control was touched (a walk's arrival is dropped).
    void update() override {
        // Logged in the same list as the calls from buttons, which shows their order within a
        // frame: the handler's entry comes first, then this one.
        if (input().controlTouched()) events.push_back("touched");
    }
    void goleft() { events.push_back("left"); }
    void goStop() { events.push_back("stop"); }
    void fire() { events.push_back("fire"); }
};

// The buttons' middles matter in these tests: `left` is at (50, 650) and `fire` at (1150, 650).
// `over` is a small button around that same second point, and `cover` blocks the whole 1280 x 720
// screen. Both start switched off, and a test turns on the one it needs.
struct Keys : ::testing::Test {
    Keys() : w(types()) {
        events.clear();
        w.scene(0, R"({"objects": [
          {"name": "pad", "components": [{"type": "pad"}]},
          {"name": "left", "components": [{"type": "UiRect", "rect": [0, 600, 100, 100]},
             {"type": "Button", "target": "pad", "handler": "goleft", "release": "goStop"}]},
          {"name": "fire", "components": [{"type": "UiRect", "rect": [1100, 600, 100, 100]},
             {"type": "Button", "target": "pad", "handler": "fire", "repeat": true}]},
          {"name": "cover", "active": false, "components": [{"type": "UiRect", "rect": [0, 0, 1280, 720], "blocks": true}]},
          {"name": "over", "active": false, "components": [{"type": "UiRect", "rect": [1140, 640, 20, 20]},
             {"type": "Button", "target": "pad", "handler": "goStop"}]}
        ]})");
        w.load(0);
        // A key is bound to the name of a handler and not to a button: the engine looks for a
        // button with that handler. `Up` names a handler that no button has.
        w.engine->setKeyBindings({{"Left", "goleft"}, {"Space", "fire"}, {"Up", "nothing bound"}});
    }
    static engine::ScriptTypes& types() {
        static engine::ScriptTypes t = [] {
            engine::ScriptTypes x;
            x.add<pad>();
            return x;
        }();
        return t;
    }
    // Only queues the change; it takes effect in the next `runFrame`. Changes queued between two
    // frames are therefore handled in the same one.
    void key(const char* k, bool down) { w.engine->input().pushKey({k, down}); }
    test::World w;
};

TEST_F(Keys, AKeyHoldsItsButtonAsAFingerWould) {
    key("Left", true);
    key("Up", true);  // no button is bound to it: nothing
    w.engine->runFrame();
    // A second frame with the key still down: a button without `repeat` must not fire again, so
    // the log gains nothing here.
    w.engine->runFrame();
    key("Left", false);
    w.engine->runFrame();
    // The press is a touch on a control, seen by the world in that frame only; the release is none.
    EXPECT_EQ(events, (std::vector<std::string>{"left", "touched", "stop"}));
}

TEST_F(Keys, ARepeatingButtonFiresEveryFrameWhileHeldByAKeyOrTheFinger) {
    // Counts the shots alone, since the log also holds the `touched` entries.
    auto fired = [] { return std::count(events.begin(), events.end(), "fire"); };
    key("Space", true);
    for (int i = 0; i < 3; ++i) w.engine->runFrame();
    key("Space", false);
    // The frame that handles the release does not fire: three frames held give three shots, not
    // four.
    w.engine->runFrame();
    EXPECT_EQ(fired(), 3);
    events.clear();
    // A finger put down at the middle of the button, held for four frames. The second frame after
    // the release shows that the firing has really ended.
    w.engine->input().push({1150, 650, true});
    for (int i = 0; i < 4; ++i) w.engine->runFrame();
    w.engine->input().push({1150, 650, false});
    w.engine->runFrame();
    w.engine->runFrame();
    EXPECT_EQ(fired(), 4);
    // Held by a finger, tapped by the scenario runner: pressed once, let go at once.
    events.clear();
    // The tap lets go by itself, with no release pushed by the test, so three further frames must
    // not add to the one shot.
    w.engine->tapControl(*w.engine->scene()->findAny("fire"));
    for (int i = 0; i < 3; ++i) w.engine->runFrame();
    EXPECT_EQ(fired(), 1);
}

// The small button hides only 20 x 20 of the 100 x 100 below it, but it lies on the middle, and
// that point decides. The empty log also shows that the key is not handed on to the button on top,
// whose handler would have logged `stop`.
TEST_F(Keys, AKeyReachesNoButtonWithAnotherControlDrawnOverItsMiddle) {
    w.engine->scene()->findAny("over")->setActive(true);
    key("Space", true);
    w.engine->runFrame();
    key("Space", false);
    w.engine->runFrame();
    EXPECT_TRUE(events.empty());
}

TEST_F(Keys, AButtonThatIsHiddenOrCoveredIsNotReached) {
    // The first case, a hidden button: Space is bound to `fire`, but its button is switched off.
    w.engine->scene()->findAny("fire")->setActive(false);
    key("Space", true);
    w.engine->runFrame();
    key("Space", false);
    // The second case, a covered button: `left` is active, but the cover lies over the whole
    // screen. Letting go of the key must not call `goStop` either, as there was no press to end.
    w.engine->scene()->findAny("cover")->setActive(true);
    key("Left", true);
    w.engine->runFrame();
    key("Left", false);
    w.engine->runFrame();
    EXPECT_TRUE(events.empty());
    // A held fire button that goes away stops firing.
    w.engine->scene()->findAny("cover")->setActive(false);
    w.engine->scene()->findAny("fire")->setActive(true);
    // Space is not released again in this test, so it is the button's disappearance that ends the
    // firing. One shot comes from the first frame, and the two frames after the button is switched
    // off add nothing.
    key("Space", true);
    w.engine->runFrame();
    w.engine->scene()->findAny("fire")->setActive(false);
    w.engine->runFrame();
    w.engine->runFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"fire", "touched"}));
}

}  // namespace
