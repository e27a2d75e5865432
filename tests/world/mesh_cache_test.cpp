// Navigation meshes kept between runs: a kept tile is used only for exactly the surfaces it was
// built from, a damaged file is built again, and a scene that gives no mesh fails every time.
#include "engine/internal/navigation/mesh_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/internal/error.h"
#include "tests/support/fixture.h"
#include "world_fixture.h"

namespace {

using engine::MeshCache;
using engine::Vec3;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    return names;
}

std::string flipped(std::string bytes, size_t at) {
    bytes[at] = char(bytes[at] ^ 0x40);
    return bytes;
}

/// The surfaces a kept file says it was built from (the key after the magic and the identity).
std::vector<float> keyOf(const std::string& bytes) {
    uint64_t idLen = 0, keyLen = 0;
    std::memcpy(&idLen, bytes.data() + 8, 8);
    std::memcpy(&keyLen, bytes.data() + 16 + idLen, 8);
    std::vector<float> key(keyLen);
    std::memcpy(key.data(), bytes.data() + 24 + idLen, keyLen * sizeof(float));
    return key;
}

TEST(MeshCache, AKeptTileIsReadBackOnlyWholeAndForExactlyItsSurfaces) {
    if (MeshCache::codeIdentity().empty()) GTEST_SKIP() << "this build has no build id: nothing is kept";
    test::TempDir dir;
    const std::vector<float> key = {0, 0.5f, -3, 12, 0, 7};
    std::vector<unsigned char> tile(300);
    for (size_t i = 0; i < tile.size(); ++i) tile[i] = static_cast<unsigned char>(i * 7);
    MeshCache cache(dir.path().string());
    ASSERT_TRUE(cache.save(key, tile));
    const std::string file = cache.fileFor(key);
    const std::string whole = readFile(file);
    ASSERT_EQ(cache.load(key), tile);

    std::vector<float> other = key;
    other[2] = -3.0001f;
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"cut short", [&] { writeFile(file, whole.substr(0, whole.size() - 1)); }},
        {"empty", [&] { writeFile(file, ""); }},
        // The file ends: the tile's 300 bytes, then the 8 of the checksum; the surfaces' 24
        // bytes and the tile's length come before.
        {"a byte of the tile changed", [&] { writeFile(file, flipped(whole, whole.size() - 20)); }},
        {"a byte of the surfaces changed", [&] { writeFile(file, flipped(whole, whole.size() - 330)); }},
        {"bytes added", [&] { writeFile(file, whole + "more"); }},
        // A whole file, checksum and all, but of other surfaces: only the name's hash matches.
        {"built from other surfaces",
         [&] {
             ASSERT_TRUE(cache.save(other, tile));
             writeFile(file, readFile(cache.fileFor(other)));
         }},
        {"a folder in its place",
         [&] {
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        EXPECT_FALSE(cache.load(key).has_value());
        std::filesystem::remove_all(file);
        writeFile(file, whole);
        EXPECT_EQ(cache.load(key), tile);  // and whole again it is read
    }

    // Each build of the game keeps files of its own: only the newest 16 stay.
    for (int i = 0; i < 20; ++i) {
        std::vector<float> k = key;
        k.push_back(float(i));
        ASSERT_TRUE(cache.save(k, tile));
        if (i == 19) {
            EXPECT_EQ(cache.load(k), tile);
        }
    }
    EXPECT_EQ(filesIn(dir.path()).size(), 16u);

    // No folder: nothing kept, nothing read; a folder that cannot be made: nothing kept.
    MeshCache none("");
    EXPECT_FALSE(none.save(key, tile));
    EXPECT_FALSE(none.load(key).has_value());
    dir.write("plain", "a file, not a folder");
    MeshCache blocked((dir.path() / "plain" / "navigation").string());
    EXPECT_FALSE(blocked.save(key, tile));
    EXPECT_FALSE(blocked.load(key).has_value());
}

TEST(MeshCache, TheNavigationUsesAKeptMeshAndBuildsAgainWhatItCannotUse) {
    if (MeshCache::codeIdentity().empty()) GTEST_SKIP() << "this build has no build id: nothing is kept";
    test::TempDir dir;
    const std::string folder = (dir.path() / "navigation").string();
    auto town = [](test::WorldScene& w) { w.ground("ground", 0, 0, 20, 20); };
    std::string kept;
    {
        test::WorldScene w(folder);
        town(w);
        w.build();
        ASSERT_TRUE(w.navigation().available());
        ASSERT_EQ(filesIn(folder).size(), 1u);
        kept = (std::filesystem::path(folder) / filesIn(folder)[0]).string();
    }
    const std::vector<float> key = keyOf(readFile(kept));
    MeshCache cache(folder);
    ASSERT_EQ(cache.fileFor(key), kept);

    // The kept tile is what a later run opens: here, on purpose, another scene's mesh (a terrace
    // 1.5 up) kept under the town's surfaces.
    std::vector<unsigned char> terrace;
    {
        test::TempDir other;
        test::WorldScene w((other.path() / "n").string());
        w.ground("ground", 0, 0, 20, 20, 1.5f);
        w.build();
        const std::string file = (other.path() / "n" / filesIn(other.path() / "n")[0]).string();
        const std::string bytes = readFile(file);
        terrace = *MeshCache(file.substr(0, file.rfind('/'))).load(keyOf(bytes));
    }
    ASSERT_TRUE(cache.save(key, terrace));
    {
        test::WorldScene w(folder);
        town(w);
        w.build();
        EXPECT_EQ(w.navigation().nearestPoint({3, 0, -2}), (Vec3{3, 1.5f, -2}));
    }

    // A kept tile Detour refuses (whole, but not a mesh) is built again and kept again.
    ASSERT_TRUE(cache.save(key, std::vector<unsigned char>(64, 0xab)));
    {
        test::WorldScene w(folder);
        town(w);
        w.build();
        ASSERT_TRUE(w.navigation().available());
        EXPECT_EQ(w.navigation().nearestPoint({3, 0.7f, -2}), (Vec3{3, 0, -2}));
    }
    EXPECT_GT(cache.load(key)->size(), 64u);

    // Surfaces that give no mesh are never kept: the error comes every time.
    test::TempDir failing;
    const std::string nothing = (failing.path() / "navigation").string();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        test::WorldScene w(nothing);
        w.ground("ledge", 0, 0, 0.6f, 10);
        EXPECT_THROW(w.build(), engine::SceneError);
        EXPECT_FALSE(w.navigation().available());
        EXPECT_TRUE(filesIn(nothing).empty());
    }
}

}  // namespace
