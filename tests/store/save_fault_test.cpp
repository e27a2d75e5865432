// The game's save controller on a full disk, at each of a story's eight save points and at the
// credits' erasure: the file keeps the story it held before, whole; the game goes on with the new
// one; the store says once in the log what failed; and the waiting story lands when the game quits.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/internal/stores.h"
#include "engine/log.h"
#include "tests/store/store_files.h"
#include "tests/store/story_saves.h"
#include "tests/story/game_scene.h"

namespace {

using store_files::NoRoomOnDisk;
using store_files::onDisk;
using store_files::TempDir;
using storysaves::kKeyCount;
using storysaves::kKeys;
using storysaves::kSavePointCount;
using storysaves::kSavePoints;

/// The story keys as the file holds them after save point `n` (0: none saved yet).
std::map<std::string, long long> fileAfter(size_t n) {
    std::map<std::string, long long> out;
    if (n == 0) return out;
    auto v = storysaves::savedAt(n);
    for (size_t i = 0; i < kKeyCount; ++i) out[kKeys[i]] = v[i];
    return out;
}

/// 1..8: the save point reached on the full disk; 9: the credits' erasure after the eighth.
class FullDisk : public ::testing::TestWithParam<size_t> {};

TEST_P(FullDisk, KeepsTheOldStoryWholeSaysSoOnceAndWritesTheNewOneAtQuit) {
    const size_t n = GetParam();
    const bool erasure = n > kSavePointCount;
    const size_t reached = erasure ? kSavePointCount : n - 1;  // save points already on disk
    const auto before = fileAfter(reached);
    const auto after = erasure ? fileAfter(0) : fileAfter(n);
    TempDir dir;
    const std::string file = dir.path + "/store.sqlite";
    engine::Log log;
    log.quiet = true;
    {
        auto store = engine::openStore(dir.path, log);
        engine::StoreGroup group(*store);
        for (const auto& [key, value] : before) store->set(key, int(value));
    }
    ASSERT_EQ(onDisk(file), before);
    ASSERT_TRUE(log.lines().empty());
    {
        story::GameScene g(engine::openStore(dir.path, log));
        for (size_t i = 0; i < reached; ++i) kSavePoints[i].who(*g.pl)->talk = kSavePoints[i].stage;
        NoRoomOnDisk full;
        auto reachNext = [&] {
            if (erasure) {
                g.save->DelStoryRoad();
            } else {
                kSavePoints[n - 1].who(*g.pl)->talk = kSavePoints[n - 1].stage;
                g.save->daveG();
            }
        };
        reachNext();
        EXPECT_EQ(onDisk(file), before) << "the file keeps the story it held, whole";
        for (size_t i = 0; i < kKeyCount; ++i) {
            auto it = after.find(kKeys[i]);
            if (it == after.end())
                EXPECT_FALSE(g.store().has(kKeys[i])) << kKeys[i];
            else
                EXPECT_EQ(g.store().get(kKeys[i]), it->second) << kKeys[i];
        }
        ASSERT_EQ(log.lines().size(), 1u) << "the failure is said once";
        EXPECT_NE(log.lines().front().find(file), std::string::npos) << log.lines().front();
        reachNext();  // the same save once more while the disk is still full: nothing more said
        EXPECT_EQ(log.lines().size(), 1u) << log.lines().back();
        EXPECT_EQ(onDisk(file), before);
        full.lift();
    }  // the game quits: the story it waited to write lands
    EXPECT_EQ(onDisk(file), after);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines().back().find("now written"), std::string::npos) << log.lines().back();
    auto reopened = engine::openStore(dir.path, log);
    EXPECT_TRUE(reopened->healthy());
    EXPECT_EQ(log.lines().size(), 2u) << log.lines().back();
}

INSTANTIATE_TEST_SUITE_P(, FullDisk, ::testing::Range(size_t(1), kSavePointCount + 2), [](const auto& info) {
    return info.param > kSavePointCount ? std::string("TheCreditsErasure")
                                        : "SavePoint" + std::to_string(info.param);
});

}  // namespace
