// Scene files: the engine's own components. Each component type has its reader; every key it
// knows lands in its own member, any other key is refused, and a bad value is named by object,
// component, field and index.
#include <gtest/gtest.h>

#include "engine/internal/error.h"
#include "engine/registry.h"
#include "support/fixture.h"

namespace {

/// A script the scene's controls can be bound to.
class panel : public engine::Script {
public:
    // The name scene files use for this script: `sceneOf` attaches it with "type": "panel", a
    // Button may pick it with "script": "panel", and the expected errors quote it as script
    // 'panel'. Renaming it means changing all of these.
    static constexpr const char* kClassName = "panel";
    // Only names registered here can be bound by a control's "handler" or "release". The bad-value
    // cases rely on 'Drop' and 'Turn' being absent from this list.
    static void describe(engine::Registrar<panel>& r) {
        r.operation("Press", &panel::Press);
        r.operation("LetGo", &panel::LetGo);
    }
    // The bodies stay empty because the tests look at how a control is bound, not at what a press
    // does.
    void Press() {}
    void LetGo() {}
};

/// A scene of one material, one script to bind controls to and the objects `objects` (JSON
/// objects, comma-separated).
std::string sceneOf(const std::string& objects) {
    // The desk comes first and is followed by a comma, so `objects` must hold at least one object
    // or the JSON ends in a stray comma. Only red and blue exist; the error cases use 'green' as
    // the material that is missing.
    return R"({"materials": [{"name": "red", "color": [1, 0, 0]}, {"name": "blue", "color": [0, 0, 1]}],
 "objects": [{"name": "desk", "components": [{"type": "panel"}]}, )" +
           objects + "]}";
}

/// The component of type C on the active object `name`; throws (failing the test) when missing.
template <class C>
C& part(engine::Scene& s, const char* name) {
    // A missing object and a missing component end in the same throw, which leaves the test body
    // at once. A caller can therefore use the reference without a check, and calling `part` with
    // its result ignored is itself a check that the component exists.
    engine::GameObject* o = s.find(name);
    C* c = o ? o->get<C>() : nullptr;
    if (!c) throw std::runtime_error(std::string(name) + " lacks the component");
    return *c;
}
// Turns a null material into a readable text, so a renderer without one fails the comparison
// instead of crashing the test.
std::string nameOf(const engine::Material* m) {
    return m ? m->name : "no material";
}

// GoogleTest builds a new fixture for each test, so every test starts with a script table that
// holds `panel` and nothing added by another test.
class ComponentReaders : public ::testing::Test {
protected:
    // The script type has to be known before a scene is loaded, since every scene made by
    // `sceneOf` puts a panel on the desk.
    ComponentReaders() { types.add<panel>(); }
    // Gives the load's error for a scene with these objects added. The texts compared with it
    // start at the bare "scene0.json", without a folder; the picture test needs files and full
    // paths, so it loads its scenes itself.
    std::string errorOf(const std::string& objects) { return test::loadError(types, sceneOf(objects)); }
    engine::ScriptTypes types;
};

// One scene carries all the component types and is read back object by object. A new key needs
// both a value in the JSON and an expectation below; with only the first, a value read into the
// wrong member goes unseen.
TEST_F(ComponentReaders, EveryKeyLandsInItsOwnMember) {
    // Every value differs from its default and from the other keys of its component, so that a
    // key read into the wrong member shows.
    test::World w(types);
    // Written before the load, because reading a UiRect's "image" opens the file: a missing
    // picture would stop the whole scene from loading.
    w.dir.write("card.png", test::pngHead(30, 40));
    // Objects refer to one another by name: the pin follows "agent", and the button and the slider
    // are bound to "desk", which `sceneOf` adds. Renaming one here breaks those references and the
    // lookups below.
    w.scene(0, sceneOf(R"(
  {"name": "cam", "components": [{"type": "Camera", "main": false, "depth": 2, "fov": 45, "near": 0.5, "far": 90}]},
  {"name": "snd", "components": [{"type": "AudioSource", "clip": "bell", "length": 2.5, "caption": "ding",
     "file": "bell.wav", "kind": "music", "loop": true, "playOnStart": true, "volume": 0.25}]},
  {"name": "walk", "components": [{"type": "Animator",
     "cycle": {"param": "pace", "above": 0.3, "length": 1.2, "events": [[0.4, "Press"]]}}]},
  {"name": "film", "components": [{"type": "VideoPlayer", "clip": "club", "file": "night.mp4", "loop": true,
     "playOnStart": true}, {"type": "ParticleEffect", "playOnStart": true}]},
  {"name": "look", "components": [{"type": "Renderer", "shape": "capsule", "size": [1, 2, 3], "label": "sign",
     "enabled": false, "materials": ["red", "blue"], "material": "blue"}]},
  {"name": "skin", "components": [{"type": "Renderer", "materials": ["blue", "red"]}]},
  {"name": "box", "components": [{"type": "BoxCollider", "center": [1, 2, 3], "trigger": true, "enabled": false,
     "tappable": false, "size": [4, 5, 6]}, {"type": "RigidBody", "velocity": [7, 8, 9], "kinematic": false}]},
  {"name": "ball", "components": [{"type": "SphereCollider", "radius": 1.5}]},
  {"name": "pill", "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.1}, {"type": "Walkable"}]},
  {"name": "agent", "components": [{"type": "NavAgent", "speed": 2, "acceleration": 3, "radius": 0.2, "height": 1.5}]},
  {"name": "card", "components": [{"type": "UiRect", "rect": [10, 20, 30, 40], "color": [0.1, 0.2, 0.3, 0.4],
     "image": "card.png", "blocks": true}, {"type": "Text", "text": "hello", "size": 30, "color": [0.5, 0.6, 0.7]}]},
  {"name": "pin", "components": [{"type": "UiRect", "rect": [0, 0, 10, 10]},
     {"type": "MapPin", "follow": "agent", "areas": [[-1, -2, 3, 4, 5, 6, 7, 8], [10, 20, 30, 40, 50, 60, 70, 80]]}]},
  {"name": "hold", "components": [{"type": "Button", "label": "Hold", "target": "desk", "script": "panel",
     "handler": "Press", "arg": "7", "release": "LetGo", "repeat": true}]},
  {"name": "knob", "components": [{"type": "Slider", "value": 0.5, "min": -1, "max": 2, "target": "desk",
     "handler": "Press"}]})"));
    // A refused key or value throws here, so nothing below runs unless the whole scene was
    // accepted.
    w.load(0);
    auto& s = *w.engine->scene();
    auto& cam = part<engine::Camera>(s, "cam");
    EXPECT_FALSE(cam.main);
    EXPECT_FLOAT_EQ(cam.depth, 2);
    EXPECT_FLOAT_EQ(cam.fov, 45);
    EXPECT_FLOAT_EQ(cam.nearClip, 0.5f);
    EXPECT_FLOAT_EQ(cam.farClip, 90);

    auto& snd = part<engine::AudioSource>(s, "snd");
    EXPECT_EQ(snd.clip.name, "bell");
    EXPECT_DOUBLE_EQ(snd.clip.length, 2.5);
    EXPECT_EQ(snd.clip.caption, "ding");
    EXPECT_EQ(snd.clip.file, "bell.wav");
    EXPECT_EQ(snd.clip.kind, "music");
    EXPECT_TRUE(snd.loop);
    EXPECT_TRUE(snd.playOnStart);
    EXPECT_FLOAT_EQ(snd.volume(), 0.25f);

    auto& anim = part<engine::Animator>(s, "walk");
    // ASSERT rather than EXPECT, because the next lines reach through `cycle`; the same holds for
    // the size checks made before a list is indexed.
    ASSERT_TRUE(anim.cycle);
    EXPECT_EQ(anim.cycle->param, "pace");
    EXPECT_FLOAT_EQ(anim.cycle->above, 0.3f);
    // 1.2 and 0.4 have no exact binary form. Should a value pass through a float on its way, 1.2
    // comes back about 0.00000005 off, well inside this tolerance.
    EXPECT_NEAR(anim.cycle->length, 1.2, 1e-6);
    ASSERT_EQ(anim.cycle->events.size(), 1u);
    EXPECT_NEAR(anim.cycle->events[0].at, 0.4, 1e-6);
    EXPECT_EQ(anim.cycle->events[0].handler, "Press");
    // The scene also keeps its own list of animators with a cycle. This scene has one, so the list
    // must hold exactly that component, not a copy of it.
    ASSERT_EQ(s.cycles().size(), 1u);
    EXPECT_EQ(s.cycles()[0], &anim);

    auto& film = part<engine::VideoPlayer>(s, "film");
    EXPECT_EQ(film.clipName, "club");
    EXPECT_EQ(film.file, "night.mp4");
    EXPECT_TRUE(film.loop);
    EXPECT_TRUE(film.playOnStart);
    EXPECT_TRUE(part<engine::ParticleEffect>(s, "film").playOnStart);

    auto& look = part<engine::Renderer>(s, "look");
    EXPECT_EQ(look.shape, engine::Shape::Capsule);
    // Checking the last of [1, 2, 3] shows that the list was read to its end and in x, y, z order.
    EXPECT_FLOAT_EQ(look.size.z, 3);
    EXPECT_EQ(look.label, "sign");
    EXPECT_FALSE(look.enabled);
    ASSERT_EQ(look.materials.size(), 2u);
    EXPECT_EQ(look.materials[0]->name, "red");
    EXPECT_EQ(nameOf(look.sharedMaterial()), "blue");  // "material" wins over the list's first
    EXPECT_EQ(nameOf(part<engine::Renderer>(s, "skin").sharedMaterial()), "blue");  // the list's first

    // All three collider types of the scene file become one class, `Collider`, and the type's name
    // decides its shape. That is why the box, the ball and the pill are each asked for their shape
    // as well as their measures.
    auto& box = part<engine::Collider>(s, "box");
    EXPECT_EQ(box.shape(), engine::ColliderShape::Box);
    // Center [1, 2, 3] and size [4, 5, 6] share no number, so a 2 here and a 4 for the size's x
    // rule out the two keys being swapped.
    EXPECT_FLOAT_EQ(box.center().y, 2);
    EXPECT_TRUE(box.isTrigger());
    EXPECT_FALSE(box.enabled);
    // The key "tappable" lands in a member of another name, `raycastTarget`. It is separate from
    // `enabled`, though both are false in this scene.
    EXPECT_FALSE(box.raycastTarget);
    EXPECT_FLOAT_EQ(box.size().x, 4);
    auto& body = part<engine::RigidBody>(s, "box");
    EXPECT_FLOAT_EQ(body.velocity.z, 9);
    EXPECT_FALSE(body.kinematic);
    auto& ball = part<engine::Collider>(s, "ball");
    EXPECT_EQ(ball.shape(), engine::ColliderShape::Sphere);
    EXPECT_FLOAT_EQ(ball.radius(), 1.5f);
    auto& pill = part<engine::Collider>(s, "pill");
    EXPECT_EQ(pill.shape(), engine::ColliderShape::Capsule);
    EXPECT_FLOAT_EQ(pill.radius(), 0.3f);
    EXPECT_FLOAT_EQ(pill.height(), 1.1f);
    part<engine::Walkable>(s, "pill");  // throws when the ground mark is missing

    auto& agent = part<engine::NavAgent>(s, "agent");
    EXPECT_FLOAT_EQ(agent.speed, 2);
    EXPECT_FLOAT_EQ(agent.acceleration, 3);
    EXPECT_FLOAT_EQ(agent.radius, 0.2f);
    EXPECT_FLOAT_EQ(agent.height, 1.5f);

    auto& card = part<engine::UiRect>(s, "card");
    EXPECT_FLOAT_EQ(card.x, 10);
    EXPECT_FLOAT_EQ(card.y, 20);
    EXPECT_FLOAT_EQ(card.w, 30);
    EXPECT_FLOAT_EQ(card.h, 40);
    EXPECT_FLOAT_EQ(card.color.a, 0.4f);
    EXPECT_EQ(card.image, "card.png");
    // `image` keeps the name as written, while `imageFile` holds the full path of the picture in
    // the world's folder.
    EXPECT_EQ(card.imageFile, (w.dir.path() / "card.png").string());
    auto& pin = part<engine::MapPin>(s, "pin");
    // The pin stores the followed object's id, not a pointer or the name from the file.
    EXPECT_EQ(pin.follow, s.find("agent")->id());
    ASSERT_EQ(pin.areas.size(), 2u);
    const engine::MapPin::Area& a = pin.areas[0];
    // The eight numbers are compared in file order: the ground rectangle as west, south, east,
    // north, then its place on the map as left, top, width, height. West -1 lies below east 3 and
    // south -2 below north 4, as the reader demands.
    EXPECT_EQ((std::vector<float>{a.west, a.south, a.east, a.north, a.left, a.top, a.width, a.height}),
              (std::vector<float>{-1, -2, 3, 4, 5, 6, 7, 8}));
    // The last number of the second area shows that the reader goes on past the first entry.
    EXPECT_FLOAT_EQ(pin.areas[1].height, 80);
    EXPECT_TRUE(card.blocks);
    auto& words = part<engine::TextLabel>(s, "card");
    EXPECT_EQ(words.text, "hello");
    EXPECT_FLOAT_EQ(words.fontSize, 30);
    EXPECT_FLOAT_EQ(words.color.g, 0.6f);
    EXPECT_FLOAT_EQ(words.color.a, 1);  // three numbers: opaque

    // A control's `target` is the script itself, not the object that carries it, so the expected
    // pointer is the desk's panel.
    auto* desk = &w.script<panel>("desk");
    auto& hold = part<engine::Button>(s, "hold");
    EXPECT_EQ(hold.label, "Hold");
    EXPECT_EQ(hold.target, desk);
    EXPECT_EQ(hold.handler, "Press");
    EXPECT_EQ(hold.arg, "7");
    EXPECT_EQ(hold.releaseHandler, "LetGo");
    EXPECT_TRUE(hold.repeat);
    auto& knob = part<engine::Slider>(s, "knob");
    EXPECT_FLOAT_EQ(knob.value, 0.5f);
    EXPECT_FLOAT_EQ(knob.min, -1);
    EXPECT_FLOAT_EQ(knob.max, 2);
    // The slider names no "script", unlike the button above, and still finds the desk's panel.
    EXPECT_EQ(knob.target, desk);
    EXPECT_EQ(knob.handler, "Press");
}

// Each case loads an object with one component and one stray key. The messages are compared whole,
// so a change of the reader's wording has to be made here too.
TEST_F(ComponentReaders, EveryComponentRefusesAKeyItDoesNotKnow) {
    struct Case {
        const char* type;
        // Starts with a comma, as it is pasted straight after the type. Without these keys the
        // load could complain of a missing field instead of the stray one.
        const char* keys;   ///< keys the component needs besides its type
        const char* stray;  ///< a key the component does not have
    };
    const Case cases[] = {
        {"Camera", "", "zoom"},
        {"AudioSource", "", "pitch"},
        {"Animator", "", "speed"},
        {"VideoPlayer", "", "volume"},
        {"ParticleEffect", "", "rate"},
        {"Renderer", "", "colour"},
        {"BoxCollider", "", "radius"},     // a box has a size
        {"SphereCollider", "", "size"},    // a sphere has a radius
        {"SphereCollider", "", "height"},  // only a capsule has a height
        {"CapsuleCollider", "", "size"},
        {"RigidBody", "", "mass"},
        {"Walkable", "", "slope"},
        {"NavAgent", "", "turn"},
        {"UiRect", "", "border"},
        {"MapPin", R"(, "follow": "desk")", "scale"},
        {"Text", "", "font"},
        {"Button", R"(, "target": "desk", "handler": "Press")", "hold"},
        {"Slider", R"(, "target": "desk", "handler": "Press")", "arg"},
    };
    for (const Case& c : cases) {
        // For MapPin this builds {"name": "x", "components": [{"type": "MapPin", "follow": "desk",
        // "scale": 1}]}, and the error must name 'scale'.
        std::string m = errorOf(std::string(R"({"name": "x", "components": [{"type": ")") + c.type + "\"" +
                                c.keys + ", \"" + c.stray + "\": 1}]}");
        EXPECT_EQ(m, std::string("scene0.json: object 'x', component '") + c.type + "', field '" + c.stray +
                         "': unknown field")
            << c.type << " " << c.stray;
    }
}

// Inside a cycle the field named is the inner key, such as 'length' or 'pace', not 'cycle'. An
// index counts from 0, so the faulty second event is index 1.
TEST_F(ComponentReaders, ABadValueIsNamedWhereItSits) {
    struct Case {
        const char* component;
        const char* message;  ///< what follows "scene0.json: object 'x', "
    };
    // Ground rectangles count as empty when a side is zero or reversed: west 5 with east 5, or
    // south 2 with north 1. A bad number inside an area is reported at the area's index, so "far"
    // gives index 0, whereas in a plain list such as "rect" the index is the number's own place.
    const Case cases[] = {
        {R"({"type": "AudioSource", "kind": "noise"})",
         R"(component 'AudioSource', field 'kind': kind must be "voice", "effect" or "music")"},
        {R"({"type": "AudioSource", "volume": 1.5})",
         "component 'AudioSource', field 'volume': volume must be within 0..1"},
        {R"({"type": "Animator", "cycle": {"length": 0}})",
         "component 'Animator', field 'length': a cycle's length must be above 0"},
        {R"({"type": "Animator", "cycle": {"events": [[0.1, "Press"], [0.2]]}})",
         "component 'Animator', field 'events', index 1: expected [seconds, handler]"},
        {R"({"type": "Animator", "cycle": {"pace": 1}})",
         "component 'Animator', field 'pace': unknown field"},
        {R"({"type": "Renderer", "shape": "cone"})",
         "component 'Renderer', field 'shape': shape must be box, sphere, capsule or plane"},
        {R"({"type": "Renderer", "materials": ["red", "green"]})",
         "component 'Renderer', field 'materials', index 1: no material named 'green'"},
        {R"({"type": "Renderer", "materials": ["red"], "material": "green"})",
         "component 'Renderer', field 'material': no material named 'green'"},
        {R"({"type": "CapsuleCollider", "height": "tall"})",
         "component 'CapsuleCollider', field 'height': expected a number, found a string"},
        {R"({"type": "UiRect", "rect": [0, 0, 10]})",
         "component 'UiRect', field 'rect': expected [x, y, w, h]"},
        {R"({"type": "UiRect", "rect": [0, 0, "wide", 10]})",
         "component 'UiRect', field 'rect', index 2: expected a number, found a string"},
        {R"({"type": "MapPin", "areas": [[0, 0, 1, 1, 0, 0, 10, 10]]})",
         "component 'MapPin', field 'follow': missing"},
        {R"({"type": "MapPin", "follow": "ghost"})",
         "component 'MapPin', field 'follow': reference to missing object 'ghost'"},
        {R"({"type": "MapPin", "follow": "desk", "areas": [0, 0, 1, 1, 0, 0, 10, 10]})",
         "component 'MapPin', field 'areas', index 0: expected [west, south, east, north, left, top, width, "
         "height]"},
        {R"({"type": "MapPin", "follow": "desk", "areas": [[0, 0, 1, 1, 0, 0, 10]]})",
         "component 'MapPin', field 'areas', index 0: expected [west, south, east, north, left, top, width, "
         "height]"},
        {R"({"type": "MapPin", "follow": "desk", "areas": [[0, 0, 1, 1, 0, 0, 9, 9], [5, 0, 5, 1, 0, 0, 10, 10]]})",
         "component 'MapPin', field 'areas', index 1: the ground rectangle is empty"},
        {R"({"type": "MapPin", "follow": "desk", "areas": [[0, 2, 1, 1, 0, 0, 10, 10]]})",
         "component 'MapPin', field 'areas', index 0: the ground rectangle is empty"},
        {R"({"type": "MapPin", "follow": "desk", "areas": [[0, 0, 1, "far", 0, 0, 10, 10]]})",
         "component 'MapPin', field 'areas', index 0: expected a number, found a string"},
        {R"({"type": "Text", "color": [1, 1, "white"]})",
         "component 'Text', field 'color', index 2: expected a number, found a string"},
        {R"({"type": "Button", "target": "desk"})", "component 'Button', field 'handler': missing"},
        {R"({"type": "Button", "target": "desk", "handler": "Press", "repeat": "often"})",
         "component 'Button', field 'repeat': expected true or false, found a string"},
        {R"({"type": "Button", "handler": "Press"})", "component 'Button', field 'target': missing"},
        {R"({"type": "Button", "target": "desk", "handler": "Press", "release": "Drop"})",
         "component 'Button', field 'release': script 'panel' has no operation 'Drop'"},
        {R"({"type": "Button", "target": "desk", "script": "lamp", "handler": "Press"})",
         "component 'Button', field 'script': object 'desk' has no script 'lamp'"},
        {R"({"type": "Slider", "target": "desk", "handler": "Turn"})",
         "component 'Slider', field 'handler': script 'panel' has no operation 'Turn'"},
        {R"({"type": "Slider", "target": "nowhere", "handler": "Press"})",
         "component 'Slider', field 'target': reference to missing object 'nowhere'"},
    };
    for (const Case& c : cases) {
        std::string m = errorOf(std::string(R"({"name": "x", "components": [)") + c.component + "]}");
        // The component's JSON is printed on failure, since several cases share a type and a
        // field.
        EXPECT_EQ(m, std::string("scene0.json: object 'x', ") + c.message) << c.component;
    }
}

// Covers the name check, the file's presence, its size, its signature, its first chunk and the
// sides of the picture. Each failing case is built to trip one of these.
TEST_F(ComponentReaders, APictureIsReadWhenTheSceneLoadsAndAFaultyOneIsNamed) {
    // What lies in the pictures folder under the name a control gives, and what the load says.
    struct Case {
        const char* what;
        // A std::string, because picture bytes may contain zeros, at which a plain C string would
        // end.
        std::string file;   ///< the bytes of pic.png; empty: no such file
        const char* image;  ///< the control's "image"
        std::string
            message;  ///< after "scene0.json: object 'x', component 'UiRect', field 'image': "; empty: loads
    };
    // The eight bytes every PNG file starts with. Alone they make the "too short" case; with a
    // different chunk after them, the case of the missing header.
    const std::string png = "\x89PNG\r\n\x1a\n";
    // The limits are tried from both sides: 2560 loads and 2561 is refused. 0x80000000 must be
    // reported as 2147483648; held in a signed 32-bit number it would turn negative. The IDAT
    // bytes are given with their length, 8, because they begin with zeros.
    const Case cases[] = {
        {"a picture of sane size", test::pngHead(600, 400), "pic.png", ""},
        {"a picture at the largest side", test::pngHead(2560, 1), "pic.png", ""},
        {"no image at all", test::pngHead(1, 1), "", ""},
        {"no such file", "", "pic.png", "no picture file DIR/pic.png"},
        {"a folder's name", "", "..", "'..' is not a file name of the pictures folder"},
        {"a path out of the folder", test::pngHead(1, 1), "../pic.png",
         "'../pic.png' is not a file name of the pictures folder"},
        {"a JPEG", "\xff\xd8\xff\xe0" + std::string(40, 'j'), "pic.png", "DIR/pic.png: not a PNG file"},
        {"a signature and no more", png, "pic.png", "DIR/pic.png: not a PNG file (too short)"},
        {"another chunk first", png + std::string("\0\0\0\x0dIDAT", 8) + std::string(14, '\0'), "pic.png",
         "DIR/pic.png: a PNG file without its header chunk"},
        {"no pixels", test::pngHead(0, 10), "pic.png",
         "DIR/pic.png: a picture of 0 x 10 pixels; each side must be 1 to 2560"},
        {"too wide", test::pngHead(2561, 10), "pic.png",
         "DIR/pic.png: a picture of 2561 x 10 pixels; each side must be 1 to 2560"},
        {"a side past 32 bits signed", test::pngHead(0x80000000u, 10), "pic.png",
         "DIR/pic.png: a picture of 2147483648 x 10 pixels; each side must be 1 to 2560"},
        {"a file too large", test::pngHead(10, 10, 4 << 20), "pic.png",
         "DIR/pic.png: the picture file is larger than 4 MiB"},
    };
    for (const Case& c : cases) {
        // A new world for each case, so that a pic.png written for one case is not found by the
        // next, as "no such file" requires.
        test::World w(types);
        if (!c.file.empty()) w.dir.write("pic.png", c.file);
        // The name goes into the JSON as it stands, so names in the table must not need escaping.
        w.scene(0, sceneOf(std::string(R"({"name": "x", "components": [{"type": "UiRect", "image": ")") +
                           c.image + "\"}]}"));
        // Stays as it is when the load returns without throwing, which makes success and failure
        // comparable as plain texts.
        std::string got = "loads";
        try {
            w.load(0);
        } catch (const engine::SceneError& e) {
            // Only the scene's own error type is caught; any other exception leaves the loop and
            // fails the test.
            got = e.what();
        }
        std::string dir = w.dir.path().string();
        std::string want = "loads";
        if (!c.message.empty()) {
            // The error itself carries the scene file's full path, which differs from world to
            // world and so is put together here.
            want = (w.dir.path() / "scene0.json").string() +
                   ": object 'x', component 'UiRect', field 'image': " + c.message;
            // Replaces the three letters of DIR and keeps the slash: with the folder /tmp/w,
            // "DIR/pic.png" becomes "/tmp/w/pic.png". The search repeats until no placeholder is
            // left.
            for (size_t at; (at = want.find("DIR/")) != std::string::npos;) want.replace(at, 3, dir);
        }
        EXPECT_EQ(got, want) << c.what;
    }
}

}  // namespace
