// Scene files: wiring through the field registry, and a clear error for every kind of fault,
// naming the file, the object, the field and the index.
#include <gtest/gtest.h>

#include "engine/internal/error.h"
#include "engine/registry.h"
#include "engine/scenario/scenario.h"
#include "support/fixture.h"

namespace {

// Loads small JSON scenes through a registry that knows one script type and checks either the
// wired pointers and values or the start of the error text. The script has one field for each kind
// of value the tests wire, so a single component can hold a good wiring or one chosen fault. Scene
// text is built by splicing fields and extra objects into a template, then loaded in a test world
// or handed to a helper that returns the load's message. Later tests cover the loader's limits and
// how inactive parents delay scripts. The last one stands apart: it splits scenario lines into
// tokens and loads no scene.
class wired : public engine::Script {
public:
    // This is the string a scene writes as the component's "type", and the loader's messages quote
    // it as component 'wired'.
    static constexpr const char* kClassName = "wired";
    static void describe(engine::Registrar<wired>& r) {
        r.field("count", &wired::count);
        r.field("ratio", &wired::ratio);
        r.field("flag", &wired::flag);
        r.field("label", &wired::label);
        r.field("target", &wired::target);
        r.field("cam", &wired::cam);
        // The minimum makes the field compulsory: leaving it out is reported as "not wired", and
        // two entries as too short. So a scene meant to load, or to fail for another reason, must
        // still give this list at least three entries.
        r.field("list", &wired::list, {.minLength = 3});
        r.field("skins", &wired::skins);
        r.field("peer", &wired::peer);
        // Registering the method under a name is what lets a Button's "handler" refer to it. The
        // case that asks for "Jump" fails because no operation has that name.
        r.operation("Press", &wired::Press);
    }
    // The 32-bit width matters: the range cases put their numbers just inside and just outside it.
    int32_t count = 0;
    float ratio = 0;
    bool flag = false;
    std::string label;
    engine::GameObject* target = nullptr;
    engine::Camera* cam = nullptr;
    std::vector<engine::GameObject*> list;
    std::vector<engine::Material*> skins;
    wired* peer = nullptr;
    int presses = 0;
    void Press() { ++presses; }
};

/// A valid scene with one change spliced in: the test replaces `@WIRED@` and `@EXTRA@`.
std::string sceneWith(const std::string& wiredFields, const std::string& extraObject = "") {
    // Positions in this array show up in expected messages: plain is 0, eye 1, p0 to p2 are 2 to 4
    // and holder is 5, so a spliced object is index 6, as the duplicate name case expects. Adding
    // an object here shifts that number.
    std::string s = R"({"materials": [{"name": "red", "color": [1, 0, 0]}],
 "objects": [
  {"name": "plain"},
  {"name": "eye", "components": [{"type": "Camera", "depth": 1}]},
  {"name": "p0"}, {"name": "p1"}, {"name": "p2"},
  {"name": "holder", "components": [{"type": "wired", @WIRED@}]}@EXTRA@
 ]})";
    // Both markers are 7 characters long, hence the 7. The extra text follows holder's closing
    // brace directly, so it must bring its own leading comma; when empty, the marker just
    // disappears.
    s.replace(s.find("@WIRED@"), 7, wiredFields);
    s.replace(s.find("@EXTRA@"), 7, extraObject);
    return s;
}

// There is no comma at the end, so a case can append one more field starting with its own comma.
// The null gives the list a fourth entry, and "peer" names the very object that carries the
// component.
const std::string kGoodFields = R"("count": 7, "ratio": 0.5, "flag": true, "label": "hi", "target": "plain",
  "cam": "eye", "list": ["p0", "p1", "p2", null], "skins": ["red"], "peer": "holder")";

class SceneFiles : public ::testing::Test {
protected:
    SceneFiles() { types.add<wired>(); }
    // Gives the message of a failed load, and the cases expect "no error" for a scene that loads.
    std::string errorOf(const std::string& json) { return test::loadError(types, json); }
    engine::ScriptTypes types;
};

TEST_F(SceneFiles, WiresEveryKindOfField) {
    test::World w(types);
    w.scene(0, sceneWith(kGoodFields));
    w.load(0);
    auto& s = w.script<wired>("holder");
    EXPECT_EQ(s.count, 7);
    EXPECT_FLOAT_EQ(s.ratio, 0.5f);
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.label, "hi");
    EXPECT_EQ(s.target->name(), "plain");
    // The scene names an object, but the field receives that object's Camera component.
    EXPECT_EQ(s.cam->object().name(), "eye");
    // Stops the test here on a wrong size, since the next checks index up to 3.
    ASSERT_EQ(s.list.size(), 4u);
    EXPECT_EQ(s.list[2]->name(), "p2");
    // A null in the array keeps its place as a null pointer; it is not dropped.
    EXPECT_EQ(s.list[3], nullptr);
    EXPECT_EQ(s.skins[0]->name, "red");
    EXPECT_EQ(s.peer, &s);
}

TEST_F(SceneFiles, EveryFaultNamesFileObjectFieldAndIndex) {
    struct Case {
        const char* what;
        std::string json;
        std::string message;
    };
    // Each scene should hold one fault only. That is why cases about other fields still pass a
    // full "list": without it, the complaint that it is not wired could come instead of the
    // expected one.
    const Case cases[] = {
        {"bad JSON", "{\"objects\": [", "scene0.json: bad JSON"},
        {"not an object", "[1, 2]", "scene0.json: the scene must be a JSON object"},
        {"unknown component",
         sceneWith(kGoodFields, R"(, {"name": "x", "components": [{"type": "Teleporter"}]})"),
         "scene0.json: object 'x', field 'components', index 0: unknown component 'Teleporter'"},
        {"unknown engine field",
         sceneWith(kGoodFields, R"(, {"name": "x", "components": [{"type": "Camera", "zoom": 2}]})"),
         "scene0.json: object 'x', component 'Camera', field 'zoom': unknown field"},
        {"unknown script field", sceneWith(kGoodFields + R"(, "colour": 1)"),
         "scene0.json: object 'holder', component 'wired', field 'colour': unknown field"},
        {"missing object", sceneWith(R"("list": ["p0", "p1", "p2"], "target": "ghost")"),
         "scene0.json: object 'holder', component 'wired', field 'target': reference to missing object "
         "'ghost'"},
        {"missing object in an array", sceneWith(R"("list": ["p0", "p1", "ghost"])"),
         "scene0.json: object 'holder', component 'wired', field 'list', index 2: reference to missing "
         "object 'ghost'"},
        {"short array", sceneWith(R"("list": ["p0", "p1"])"),
         "scene0.json: object 'holder', component 'wired', field 'list': array has 2 entries, needs at least "
         "3"},
        {"array not wired", sceneWith(R"("count": 1)"),
         "scene0.json: object 'holder', component 'wired', field 'list': not wired: needs at least 3 "
         "entries"},
        {"wrong type", sceneWith(R"("list": ["p0", "p1", "p2"], "count": "seven")"),
         "scene0.json: object 'holder', component 'wired', field 'count': expected an integer, found a "
         "string"},
        {"wrong type in an array", sceneWith(R"("list": ["p0", 4, "p2"])"),
         "scene0.json: object 'holder', component 'wired', field 'list', index 1: expected a string, found "
         "an integer"},
        {"object without the component", sceneWith(R"("list": ["p0", "p1", "p2"], "cam": "plain")"),
         "scene0.json: object 'holder', component 'wired', field 'cam': object 'plain' has no Camera"},
        {"missing material", sceneWith(R"("list": ["p0", "p1", "p2"], "skins": ["red", "blue"])"),
         "scene0.json: object 'holder', component 'wired', field 'skins', index 1: no material named 'blue'"},
        {"duplicate name", sceneWith(kGoodFields, R"(, {"name": "plain"})"),
         "scene0.json: field 'objects', index 6: duplicate object name 'plain'"},
        {"bad vector", sceneWith(kGoodFields, R"(, {"name": "x", "position": [1, "up", 3]})"),
         "scene0.json: object 'x', field 'position', index 1: expected a number, found a string"},
        {"handler that does not exist",
         sceneWith(
             kGoodFields,
             R"(, {"name": "b", "components": [{"type": "Button", "target": "holder", "handler": "Jump"}]})"),
         "scene0.json: object 'b', component 'Button', field 'handler': script 'wired' has no operation "
         "'Jump'"},
        {"button on an object without a script",
         sceneWith(
             kGoodFields,
             R"(, {"name": "b", "components": [{"type": "Button", "target": "plain", "handler": "Press"}]})"),
         "scene0.json: object 'b', component 'Button', field 'target': object 'plain' has no script"},
        {"clip without length",
         sceneWith(kGoodFields, R"(, {"name": "s", "components": [{"type": "AudioSource", "length": 0}]})"),
         "scene0.json: object 's', component 'AudioSource', field 'length': a clip's length must be above 0"},
    };
    // The message starts with the place and the fault (bad JSON adds the parser's own words).
    for (const Case& c : cases) {
        std::string m = errorOf(c.json);
        // Compares only as many characters as the expected text has. A message shorter than that
        // is compared whole and fails.
        EXPECT_EQ(m.substr(0, c.message.size()), c.message) << c.what << ": " << m;
    }
}

/// `levels` objects, each the only child of the one before: o1 holds o2, ... (o1 at the top).
std::string nestedObjects(int levels) {
    // Builds from the inside out: for 3 levels it starts with o3, wraps it in o2, then in o1. Each
    // level adds two JSON levels, an array and an object, so n objects reach depth 2n + 1. At 25
    // objects that is 51, below the limit of 64, so the object limit of 24 answers; at 10,000 the
    // JSON limit does.
    std::string s = "{\"name\": \"o" + std::to_string(levels) + "\"}";
    for (int i = levels - 1; i >= 1; --i)
        s = "{\"name\": \"o" + std::to_string(i) + "\", \"children\": [" + s + "]}";
    return "{\"objects\": [" + s + "]}";
}

/// A tag that is `arrays` arrays inside each other: the scene, its objects and the object are
/// three levels more.
std::string nestedValue(int arrays) {
    // With 61 arrays the depth is 64, which is allowed, so the load gets as far as the tag's type
    // and complains about that; 62 makes 65 and is refused for depth. A negative count would
    // become an enormous length in the cast.
    return "{\"objects\": [{\"name\": \"x\", \"tag\": " + std::string(size_t(arrays), '[') +
           std::string(size_t(arrays), ']') + "}]}";
}

// A file too deep or too large for the loader is refused with its name before it can exhaust
// the stack or the memory; a number that fits nothing is refused, never wrapped or made infinite.
TEST_F(SceneFiles, LimitsAndNumbersOutOfRangeAreErrorsNamingTheFile) {
    struct Case {
        const char* what;
        std::string json;
        std::string message;
    };
    std::string huge = "{\"objects\": [";
    // Runs until the text has passed 8 MiB (8,388,608 bytes). The numbered names avoid duplicates,
    // and the object added after the loop closes the list without a trailing comma, so size is the
    // only fault.
    for (int i = 0; huge.size() <= (8u << 20); ++i)
        huge += "{\"name\": \"object" + std::to_string(i) + "\"}, ";
    huge += "{\"name\": \"last\"}]}";
    // The numbers sit at the edges of different types. 1e400 overflows a double, so the parser
    // refuses it; -1e39 fits a double but not a float, so the field check does.
    // 18446744073709551615 is 2^64 - 1, which read as a signed 64-bit integer is -1 and would slip
    // through a check made after that conversion.
    const Case cases[] = {
        {"10,000 nested children", nestedObjects(10000),
         "scene0.json: line 1: arrays and objects nested deeper than 64 levels"},
        {"objects one level too deep", nestedObjects(25),
         "scene0.json: object 'o24', field 'children', index 0: objects nested deeper than 24 levels"},
        {"objects as deep as they may be", nestedObjects(24), "no error"},
        {"a value one level too deep", nestedValue(62),
         "scene0.json: line 1: arrays and objects nested deeper than 64 levels"},
        {"a value as deep as it may be", nestedValue(61),
         "scene0.json: object 'x', field 'tag': expected a string, found an array"},
        {"a file over 8 MiB", huge, "scene0.json: the scene file is larger than 8 MiB"},
        {"a number beyond any type", sceneWith(kGoodFields, R"(, {"name": "x", "position": [1e400, 0, 0]})"),
         "scene0.json: bad JSON: [json.exception.out_of_range.406] number overflow"},
        {"a number beyond a float", sceneWith(kGoodFields, R"(, {"name": "x", "position": [0, -1e39, 0]})"),
         "scene0.json: object 'x', field 'position', index 1: number out of range"},
        {"the largest float", sceneWith(kGoodFields, R"(, {"name": "x", "position": [0, -3.4028234e38, 0]})"),
         "no error"},
        {"an integer above 32 bits", sceneWith(R"("list": ["p0", "p1", "p2"], "count": 2147483648)"),
         "scene0.json: object 'holder', component 'wired', field 'count': integer out of range"},
        {"an integer below 32 bits", sceneWith(R"("list": ["p0", "p1", "p2"], "count": -2147483649)"),
         "scene0.json: object 'holder', component 'wired', field 'count': integer out of range"},
        {"an integer that wraps to -1 as a signed one",
         sceneWith(R"("list": ["p0", "p1", "p2"], "count": 18446744073709551615)"),
         "scene0.json: object 'holder', component 'wired', field 'count': integer out of range"},
        {"the least 32-bit integer", sceneWith(R"("list": ["p0", "p1", "p2"], "count": -2147483648)"),
         "no error"},
    };
    for (const Case& c : cases) {
        std::string m = errorOf(c.json);
        EXPECT_EQ(m.substr(0, c.message.size()), c.message) << c.what << ": " << m.substr(0, 200);
    }
}

TEST_F(SceneFiles, AMissingFileIsAnError) {
    test::World w(types);
    // No scene was given to this world under number 3, so the load has nothing to read.
    EXPECT_THROW(w.load(3), engine::SceneError);
}

TEST_F(SceneFiles, InactiveParentsHideChildrenAndScriptsStartOnActivation) {
    test::World w(types);
    // The inner object sets no "active" of its own; only its parent is switched off. It needs its
    // own valid "list", or the load would fail before the test begins.
    w.scene(0, sceneWith(kGoodFields, R"(, {"name": "box", "active": false, "children": [
        {"name": "inner", "components": [{"type": "wired", "list": ["p0", "p1", "p2"]}]}]})"));
    w.load(0);
    auto& inner = w.script<wired>("inner");
    engine::GameObject* box = w.engine->scene()->findAny("box");
    // An object's own flag stays true under an inactive parent; visibility also depends on the
    // parent, and the script waits for that.
    EXPECT_TRUE(inner.object().activeSelf());
    EXPECT_FALSE(inner.object().visible());
    EXPECT_FALSE(inner.hasStarted());
    EXPECT_EQ(w.engine->scene()->find("inner"), nullptr);  // find sees active objects only
    box->setActive(true);
    // The start is checked after a whole frame, so the test does not settle whether activation
    // itself or the frame runs it.
    w.engine->runFrame();
    EXPECT_TRUE(inner.hasStarted());
}

TEST(ScenarioTokens, QuotesGroupAndHashesComment) {
    auto t = engine::tokenize(R"(expect player.hitname == "non walk" # a comment)");
    // The four tokens are expect, player.hitname, == and the quoted text; the comment yields none.
    // The quotes are stripped from the text and remembered in the flag.
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[3].text, "non walk");
    EXPECT_TRUE(t[3].quoted);
    EXPECT_TRUE(engine::tokenize("   # only a comment").empty());
    // Inside quotes a hash is plain text, so the third token keeps it.
    EXPECT_EQ(engine::tokenize(R"(set player.hitname "a#b")")[2].text, "a#b");
    // A quote left open is an error, not a token that runs to the end of the line.
    EXPECT_THROW(engine::tokenize(R"(expect x == "open)"), engine::ScenarioSyntaxError);
}

}  // namespace
