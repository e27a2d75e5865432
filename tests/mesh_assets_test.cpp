// Renderers that name a node of a glTF file, and lights: the loader checks the file (inside the
// game's folder, a regular file of reasonable size, glTF 2.0, the node there, its skin's joints
// below it) without reading any mesh, and names the file, object and field of every fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/internal/scene.h"
#include "engine/registry.h"
#include "support/fixture.h"

namespace {

/// A .glb container around `json` (padded as the format wants), with an empty binary chunk.
std::string glb(std::string json, uint32_t version = 2, int lengthOff = 0) {
    // The padding is `(4 - size % 4) % 4` spaces: 10 bytes of JSON get 2, and 12 bytes get none,
    // because the outer `% 4` turns 4 into 0. It comes first so that the chunk length written
    // below counts the padded text.
    json.append((4 - json.size() % 4) % 4, ' ');
    // Writes a number as four bytes, lowest first, as the container's fields are stored, whatever
    // the byte order of the machine: 12 becomes 0c 00 00 00.
    auto u32 = [](uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i) s[size_t(i)] = char((v >> (8 * i)) & 0xff);
        return s;
    };
    // A chunk is its length, its four-letter type and its data. The binary chunk has length 0 and
    // no data. Its type ends in a zero byte, so the string is built with an explicit length of 4;
    // from the bare literal it would stop after three letters and shift what follows.
    std::string body = u32(uint32_t(json.size())) + "JSON" + json + u32(0) + std::string("BIN\0", 4);
    // The header is 12 bytes: the magic word, the version and the length of the whole container,
    // itself included. `lengthOff` is added to that last number alone, so 8 makes the header
    // promise eight bytes more than the file has.
    return "glTF" + u32(version) + u32(uint32_t(12 + body.size() + size_t(lengthOff))) + body;
}

/// Nodes "Root" (holding "Mesh", skinned by joints "A" and "B") and "Loose" (a joint outside it).
const std::string kFigure = R"({"asset": {"version": "2.0"},
  "nodes": [{"name": "Root", "children": [1, 2]}, {"name": "Mesh", "skin": 0}, {"name": "A", "children": [3]},
            {"name": "B"}, {"name": "Loose"}, {"name": "Wide", "children": [1]}],
  "skins": [{"joints": [2, 3]}]})";

// `mesh` goes in as raw JSON, without quotes added, so that a case can give an object, an object
// with keys left out, or a plain string. It must be a complete JSON value, or the scene itself
// would not parse.
std::string sceneNaming(const std::string& mesh) {
    return R"({"objects": [{"name": "house", "components": [{"type": "Renderer", "mesh": )" + mesh + "}]}]}";
}

// Each test gets its own world, and so its own files. `types` is declared before `world` because
// the world is built from it: members are made in the order of declaration and destroyed in the
// reverse one.
class MeshAssets : public ::testing::Test {
protected:
    /// The error of a scene whose renderer names `mesh`, with the test's files beside it.
    std::string errorOf(const std::string& mesh) { return test::loadError(world, sceneNaming(mesh)); }
    // Binary mode keeps the bytes as given; text mode would change line ends on some platforms and
    // break the lengths in a container. The stream is a temporary, closed at the end of the
    // statement, so the file is complete before a scene is loaded.
    void file(const std::string& name, const std::string& bytes) {
        std::ofstream(world.dir.path() / name, std::ios::binary) << bytes;
    }
    engine::ScriptTypes types;
    test::World world{types};
};

// The files are written once and shared by the table below; each case then loads a scene of its
// own that names one of them.
TEST_F(MeshAssets, EveryFaultOfTheNamedFileNamesTheFileObjectAndField) {
    file("figure.glb", glb(kFigure));
    file("figure.gltf", kFigure);
    file("old.gltf", R"({"asset": {"version": "1.0"}, "nodes": [{"name": "Root"}]})");
    file("noversion.gltf", R"({"nodes": [{"name": "Root"}]})");
    file("v1.glb", glb(kFigure, 1));
    file("short.glb", glb(kFigure, 2, 8));
    // The start of a PNG file: neither the container's magic word nor the opening of a JSON text.
    file("picture.png", "\x89PNG\r\n\x1a\n not a model");
    // A hundred arrays inside each other, well past the 64 levels that the expected message gives
    // as the limit.
    file("deep.gltf", std::string(100, '[') + std::string(100, ']'));
    // The first buffer carries its data inside the URI and is accepted; the second one leaves the
    // folder. The message must therefore say `buffers 1`, counted from 0 with the embedded buffer
    // included.
    file("escape.gltf", R"({"asset": {"version": "2.0"}, "nodes": [{"name": "Root"}],
        "buffers": [{"uri": "data:application/octet-stream;base64,AAAA", "byteLength": 3},
                    {"uri": "../../secret.bin", "byteLength": 4}]})");
    // The picture itself is not written anywhere in this test, yet the case expects no error: the
    // check concerns where the path leads, not whether the picture is there.
    file("beside.gltf", R"({"asset": {"version": "2.0"}, "nodes": [{"name": "Root"}],
        "images": [{"uri": "pictures/wall.png"}]})");
    // A folder with a model's file name, so that the path exists and only its kind is wrong.
    std::filesystem::create_directory(world.dir.path() / "folder.glb");
    {  // a file past the size limit (sparse: no disk is written)
        // The inner block closes the stream before the file is resized. Bytes still in its buffer
        // would otherwise be written after the new size was set.
        std::ofstream big(world.dir.path() / "big.glb", std::ios::binary);
        big << glb(kFigure);
    }
    // One byte over the limit: 64 << 20 is 67108864, and the file gets 67108865. Its content still
    // begins as a good container.
    std::filesystem::resize_file(world.dir.path() / "big.glb", (64u << 20) + 1);
    // The beginning shared by faults of the `mesh` field as a whole. Cases about a key inside it,
    // such as `mesh.node`, spell out their message because the field's name differs.
    const std::string at = "scene0.json: object 'house', component 'Renderer', field 'mesh': ";
    struct Case {
        const char* what;
        std::string mesh;
        std::string message;
    };
    // For the skin cases, follow the node indices: the joints are nodes 2 and 3. `Root` holds 1
    // and 2, and 2 holds 3, so both lie below it. `Wide` holds only node 1, the skinned mesh, so
    // neither joint does.
    const Case cases[] = {
        {"a container with the node", R"({"asset": "figure.glb", "node": "Root"})", "no error"},
        {"a text file with the node", R"({"asset": "figure.gltf", "node": "Root"})", "no error"},
        {"a node without a mesh of its own is drawn by what is below it",
         R"({"asset": "figure.glb", "node": "B"})", "no error"},
        {"no such node", R"({"asset": "figure.glb", "node": "Roof"})",
         at + "figure.glb: no node named 'Roof'"},
        {"a skin whose joints lie outside the node", R"({"asset": "figure.glb", "node": "Wide"})",
         at + "figure.glb: node 'Wide': its skin's joints are not all below it"},
        {"no such file", R"({"asset": "house.glb", "node": "Root"})", at + "house.glb: no such file"},
        {"a folder", R"({"asset": "folder.glb", "node": "Root"})", at + "folder.glb: not a regular file"},
        {"too large", R"({"asset": "big.glb", "node": "Root"})",
         at + "big.glb: the file is larger than 64 MiB"},
        {"an absolute path", R"({"asset": "/etc/passwd", "node": "Root"})",
         at + "/etc/passwd: an asset is a path inside the game's folder, not an absolute one"},
        {"a path out of the game's folder", R"({"asset": "../figure.glb", "node": "Root"})",
         at + "../figure.glb: an asset path may not leave the game's folder"},
        {"not glTF", R"({"asset": "picture.png", "node": "Root"})",
         at + "picture.png: neither a glTF container nor glTF JSON"},
        {"glTF 1", R"({"asset": "old.gltf", "node": "Root"})", at + "old.gltf: glTF version 1.0, not 2.0"},
        {"no version", R"({"asset": "noversion.gltf", "node": "Root"})",
         at + "noversion.gltf: no glTF asset version"},
        {"a container of version 1", R"({"asset": "v1.glb", "node": "Root"})",
         at + "v1.glb: a glTF container of version 1, not 2"},
        {"a container cut short", R"({"asset": "short.glb", "node": "Root"})",
         at + "short.glb: the container's length is not the file's"},
        {"a buffer outside the asset's folder", R"({"asset": "escape.gltf", "node": "Root"})",
         at + "escape.gltf: buffers 1: '../../secret.bin' is outside the asset's folder"},
        {"a picture beside the asset", R"({"asset": "beside.gltf", "node": "Root"})", "no error"},
        {"nested too deep", R"({"asset": "deep.gltf", "node": "Root"})",
         at + "deep.gltf: arrays and objects nested deeper than 64 levels"},
        {"no node named", R"({"asset": "figure.glb"})",
         "scene0.json: object 'house', component 'Renderer', field 'mesh.node': missing"},
        {"no file named", R"({"node": "Root"})",
         "scene0.json: object 'house', component 'Renderer', field 'mesh.asset': missing"},
        {"an unknown key", R"({"asset": "figure.glb", "node": "Root", "scale": 2})",
         "scene0.json: object 'house', component 'Renderer', field 'mesh.scale': unknown field"},
        {"not an object", R"("figure.glb")",
         at + "expected {\"asset\": FILE, \"node\": NAME}, found a string"},
    };
    for (const Case& c : cases) {
        std::string m = errorOf(c.mesh);
        // Only the beginning is compared, so the loader may add details after the expected text.
        // The whole message is printed when a case fails.
        EXPECT_EQ(m.substr(0, c.message.size()), c.message) << c.what << ": " << m;
    }
}

// A mesh does not replace the primitive shape: both are given here, and both must be readable from
// the renderer after the load.
TEST_F(MeshAssets, TheRendererKeepsItsShapeAndNamesTheNodeItDraws) {
    file("figure.glb", glb(kFigure));
    world.scene(0, R"({"objects": [{"name": "house", "components": [
        {"type": "Renderer", "shape": "capsule", "size": [1, 2, 1], "mesh": {"asset": "figure.glb", "node": "Root"}}]}]})");
    world.load(0);
    const auto* r = world.engine->scene()->findAny("house")->get<engine::Renderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mesh.asset, "figure.glb");
    EXPECT_EQ(r->mesh.node, "Root");
    EXPECT_EQ(r->shape, engine::Shape::Capsule);  // what names and outlines are placed by
    EXPECT_EQ(r->size, (engine::Vec3{1, 2, 1}));
}

TEST_F(MeshAssets, LightsAreReadAndTheirFaultsNamed) {
    // Takes the inside of the component, so each case lists just the fields it is about. It passes
    // `types` rather than the fixture's world, since a light names no file.
    auto errorOfLight = [&](const std::string& fields) {
        return test::loadError(
            types, R"({"objects": [{"name": "lamp", "components": [{"type": "Light", )" + fields + "}]}]}");
    };
    EXPECT_EQ(errorOfLight(R"("kind": "point", "color": [1, 0.8, 0.5], "intensity": 2, "range": 5)"),
              "no error");
    EXPECT_EQ(
        errorOfLight(R"("kind": "sun", "sky": [0.5, 0.6, 0.8], "ground": [0.3, 0.3, 0.2], "shadows": false)"),
        "no error");
    EXPECT_EQ(
        errorOfLight(R"("kind": "spot")"),
        "scene0.json: object 'lamp', component 'Light', field 'kind': kind must be \"sun\" or \"point\"");
    // The two limits differ: a range of exactly 0 is refused, while the next case shows that an
    // intensity is refused for being below 0. Neither case gives a `kind`, and the loader still
    // reports the field at fault.
    EXPECT_EQ(errorOfLight(R"("range": 0)"),
              "scene0.json: object 'lamp', component 'Light', field 'range': range must be above 0");
    EXPECT_EQ(
        errorOfLight(R"("intensity": -1)"),
        "scene0.json: object 'lamp', component 'Light', field 'intensity': intensity must be 0 or more");

    // The cases above show only that good fields are accepted; this scene reads the values back
    // from the loaded component. The rotation is part of the scene but is not compared.
    world.scene(0, R"({"objects": [{"name": "sun", "rotation": [90, 0, 0], "components": [
        {"type": "Light", "kind": "sun", "intensity": 0.5, "shadows": false}]}]})");
    world.load(0);
    const auto* l = world.engine->scene()->findAny("sun")->get<engine::Light>();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->kind, engine::Light::Kind::Sun);
    EXPECT_FLOAT_EQ(l->intensity, 0.5f);
    EXPECT_FALSE(l->shadows);
}

}  // namespace
