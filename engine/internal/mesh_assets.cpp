/*
 * Answers whether a scene may draw a given node of a glTF file. The asset path is first judged as
 * text, then the file is opened under the root, its JSON is taken from either container form, and
 * a verdict is stored for every named node. Later questions about the same asset string are
 * answered from the stored result, failures included. Faults travel as text, and an empty string
 * means there is nothing to object to.
 */
#include "engine/internal/mesh_assets.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine {

namespace {

using json = nlohmann::json;

constexpr int kMaxJsonDepth = 64;  // glTF files are a handful of levels deep
// The .glb container: a 12-byte header ("glTF", version, length), then chunks of (length, type).
constexpr uint32_t kGlbMagic = 0x46546C67;   // "glTF"
constexpr uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"

// Puts the number together byte by byte, so the host's own byte order does not matter: 67 6C 54 46
// in the file gives 0x46546C67.
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Runs on the raw text before the parser, so a document nested too deeply is never built. Brackets
// inside strings do not count, and a backslash skips the character after it, so an escaped quote
// does not end the string. The 65th level open at once is refused; unbalanced brackets are left
// for the parser to report.
bool tooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

/// The nodes at and below `root` (a malformed file's loops are cut).
std::set<size_t> subtree(const json& nodes, size_t root) {
    // Both the result and the visited mark: a node is expanded only on its first insertion, so
    // children 0 -> 2 -> 0 end with {0, 2}. Indices past the array are dropped, so every index
    // returned can be used on `nodes` directly.
    std::set<size_t> seen;
    std::vector<size_t> open{root};
    while (!open.empty()) {
        size_t n = open.back();
        open.pop_back();
        if (n >= nodes.size() || !seen.insert(n).second) continue;
        const json& node = nodes[n];
        if (!node.is_object()) continue;
        auto c = node.find("children");
        if (c == node.end() || !c->is_array()) continue;
        for (const json& child : *c)
            if (child.is_number_unsigned()) open.push_back(child.get<size_t>());
    }
    return seen;
}

}  // namespace

std::string MeshAssets::path(const std::string& asset) const {
    return (std::filesystem::path(root_) / asset).lexically_normal().string();
}

MeshAssets::File MeshAssets::read(const std::string& path, const std::string& shownAs) {
    File f;
    // Every failure comes before the first node is recorded, so a result with an error has no
    // nodes.
    auto fail = [&](const std::string& why) {
        f.error = shownAs + ": " + why;
        return f;
    };
    std::error_code ec;
    auto st = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(st)) return fail("no such file");
    if (!std::filesystem::is_regular_file(st)) return fail("not a regular file");
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return fail("cannot read the file");
    if (size > kMaxAssetBytes)
        return fail("the file is larger than " + std::to_string(kMaxAssetBytes >> 20) + " MiB");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open the file");

    std::string text;
    unsigned char header[12] = {};
    in.read(reinterpret_cast<char*>(header), 12);
    if (in.gcount() == 12 && le32(header) == kGlbMagic) {
        if (le32(header + 4) != 2)
            return fail("a glTF container of version " + std::to_string(le32(header + 4)) + ", not 2");
        // Bytes 8 to 11 hold the length of the whole container, header included, so a truncated or
        // extended file stops here.
        if (le32(header + 8) != size) return fail("the container's length is not the file's");
        unsigned char chunk[8] = {};
        in.read(reinterpret_cast<char*>(chunk), 8);
        if (in.gcount() != 8 || le32(chunk + 4) != kJsonChunk)
            return fail("the container has no JSON chunk first");
        uint32_t length = le32(chunk);
        // The 20 bytes are the 12-byte header and the 8-byte chunk header. The sum is made in 64
        // bits so that a length near 2^32 cannot wrap, and it is checked before the buffer is
        // sized. In a 100-byte file a length of 80 passes and 81 does not.
        if (uint64_t(length) + 20 > size) return fail("the JSON chunk runs past the end of the file");
        text.resize(length);
        in.read(text.data(), length);
        if (in.gcount() != std::streamsize(length)) return fail("cannot read the JSON chunk");
    } else {
        // A file shorter than 12 bytes leaves the stream in a failed state, which must be cleared
        // before it can seek back and be read as plain text.
        in.clear();
        in.seekg(0);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (text.size() != size) return fail("cannot read the file");
    }
    if (tooDeep(text))
        return fail("arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception&) {
        return fail("neither a glTF container nor glTF JSON");
    }
    if (!doc.is_object()) return fail("the glTF JSON is not an object");
    auto asset = doc.find("asset");
    if (asset == doc.end() || !asset->is_object() || !asset->contains("version") ||
        !(*asset)["version"].is_string())
        return fail("no glTF asset version");
    std::string version = (*asset)["version"].get<std::string>();
    // A test of the start only, so "2.0" and "2.1" both pass.
    if (version.rfind("2.", 0) != 0) return fail("glTF version " + version + ", not 2.0");
    // Buffers and pictures in files of their own stay beside the asset, as the asset stays in the
    // game's folder.
    for (const char* kind : {"buffers", "images"}) {
        auto list = doc.find(kind);
        if (list == doc.end() || !list->is_array()) continue;
        for (size_t i = 0; i < list->size(); ++i) {
            const json& item = (*list)[i];
            if (!item.is_object() || !item.contains("uri") || !item["uri"].is_string()) continue;
            std::string uri = item["uri"].get<std::string>();
            // A data URI carries its bytes within the JSON and names no file.
            if (uri.rfind("data:", 0) == 0) continue;
            std::filesystem::path p(uri);
            bool out = p.is_absolute() || uri.find(':') != std::string::npos;
            // Whole path components are compared: "a/../b.bin" is refused, while "a..b.bin" is an
            // ordinary name.
            for (const auto& part : p) out = out || part == "..";
            if (out)
                return fail(std::string(kind) + " " + std::to_string(i) + ": '" + uri +
                            "' is outside the asset's folder");
        }
    }
    auto nodes = doc.find("nodes");
    if (nodes == doc.end()) return f;  // a file without nodes: every node named is missing
    if (!nodes->is_array()) return fail("\"nodes\" is not an array");
    const json* skins = doc.contains("skins") && doc["skins"].is_array() ? &doc["skins"] : nullptr;
    for (size_t i = 0; i < nodes->size(); ++i) {
        const json& n = (*nodes)[i];
        if (!n.is_object() || !n.contains("name") || !n["name"].is_string()) continue;
        std::string name = n["name"].get<std::string>();
        if (f.nodes.count(name)) continue;  // the first node of a name is the one drawn
        // Creates the entry with an empty fault, which means drawable. The reference stays valid
        // because the map does not move its elements.
        std::string& fault = f.nodes[name];
        // A skin moves the mesh by joints: drawn at the object, they must come along with it.
        std::set<size_t> below = subtree(*nodes, i);
        // The set includes the node itself, and the first fault found, in index order, is the one
        // kept.
        for (size_t m : below) {
            const json& sub = (*nodes)[m];
            if (!sub.is_object() || !sub.contains("skin")) continue;
            const json& s = sub["skin"];
            if (!s.is_number_unsigned() || !skins || s.get<size_t>() >= skins->size()) {
                fault = "node '" + name + "': a skin that the file does not have";
                break;
            }
            const json& skin = (*skins)[s.get<size_t>()];
            const json* joints = skin.is_object() && skin.contains("joints") ? &skin["joints"] : nullptr;
            bool inside = joints && joints->is_array();
            // Joints are looked for below the named node, not below the node that carries the
            // skin. If node 3 has children 4 (skinned, with joint 5) and 5, then naming 3 passes,
            // but naming 4 fails.
            if (inside)
                for (const json& j : *joints)
                    inside = inside && j.is_number_unsigned() && below.count(j.get<size_t>());
            if (!inside) {
                fault = "node '" + name + "': its skin's joints are not all below it";
                break;
            }
        }
    }
    return f;
}

std::string MeshAssets::check(const std::string& asset, const std::string& node) {
    std::filesystem::path p(asset);
    if (asset.empty()) return "no asset file named";
    if (p.is_absolute()) return asset + ": an asset is a path inside the game's folder, not an absolute one";
    for (const auto& part : p)
        if (part == "..") return asset + ": an asset path may not leave the game's folder";
    // Held while the file is read too, so a second thread asking for the same asset waits and then
    // finds the result.
    std::lock_guard lock(mutex_);
    auto it = files_.find(asset);
    if (it == files_.end()) it = files_.emplace(asset, read(path(asset), asset)).first;
    const File& f = it->second;
    if (!f.error.empty()) return f.error;
    auto n = f.nodes.find(node);
    if (n == f.nodes.end()) return asset + ": no node named '" + node + "'";
    if (!n->second.empty()) return asset + ": " + n->second;
    return {};
}

}  // namespace engine
