// The saved story against what can be done to its files while the game runs, or before it starts:
// the folder's lock file removed, replaced or made a link; the store file removed or renamed
// over; rows changed from outside between two save points; a file that brings triggers, views or
// tables of its own; a save still waiting when the game quits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/internal/stores.h"
#include "engine/log.h"
#include "tests/store/store_files.h"
#include "tests/support/game_engine.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using store_files::asideFiles;
using store_files::kStoryKeys;
using store_files::LockHolder;
using store_files::NoRoomOnDisk;
using store_files::onDisk;
using store_files::readBytes;
using store_files::runSql;
using store_files::saveStory;
using store_files::story;
using store_files::TempDir;
using Values = std::map<std::string, long long>;

bool says(const std::string& line, const char* words) {
    return line.find(words) != std::string::npos;
}

class Taken : public ::testing::Test {
protected:
    void SetUp() override { log_.quiet = true; }
    std::unique_ptr<engine::Store> open() { return engine::openStore(dir_.path, log_); }
    std::string file() const { return dir_.path + "/store.sqlite"; }
    std::string lockFile() const { return dir_.path + "/store.lock"; }
    std::string lines() const {
        std::string all;
        for (const auto& l : log_.lines()) all += l + "\n";
        return all;
    }

    TempDir dir_;
    Log log_;
};

// ---------------------------------------------------------------------------------------------
// The one-copy guard: a copy that cannot prove it is alone on the folder never writes.

TEST_F(Taken, ALockFileThatIsALinkKeepsTheCopyOffTheStore) {
    {
        auto s = open();
        saveStory(*s, 1);
    }
    const std::string before = readBytes(file());
    fs::remove(lockFile());
    fs::create_symlink(dir_.path + "/elsewhere.lock", lockFile());

    auto s = open();
    EXPECT_FALSE(s->persistent());
    ASSERT_EQ(log_.lines().size(), 1u) << lines();
    EXPECT_TRUE(says(log_.lines()[0], "store.lock")) << lines();
    EXPECT_TRUE(says(log_.lines()[0], "without saving")) << lines();
    saveStory(*s, 2);
    s.reset();
    EXPECT_EQ(readBytes(file()), before);
    EXPECT_EQ(log_.lines().size(), 1u) << "said once: " << lines();
}

TEST_F(Taken, ALockFileRemovedUnderACopyThatASecondCopyTakesStopsTheFirstFromWriting) {
    auto first = open();
    saveStory(*first, 1);
    fs::remove(lockFile());
    auto second = open();  // finds no lock: it cannot know of the first
    ASSERT_TRUE(second->persistent());
    saveStory(*second, 2);

    saveStory(*first, 3);  // the first copy's next save point
    ASSERT_EQ(log_.lines().size(), 1u) << lines();
    EXPECT_TRUE(says(log_.lines()[0], "store.lock")) << lines();
    EXPECT_TRUE(says(log_.lines()[0], "without saving")) << lines();
    EXPECT_EQ(onDisk(file()), story(2)) << "the second copy's story, untouched by the first";
    saveStory(*first, 4);
    first.reset();  // quitting writes nothing either
    EXPECT_EQ(log_.lines().size(), 1u) << "said once: " << lines();
    EXPECT_EQ(onDisk(file()), story(2));

    saveStory(*second, 5);
    second.reset();
    EXPECT_EQ(onDisk(file()), story(5));
}

TEST_F(Taken, ALockFileRemovedUnderALoneCopyIsTakenAgainAtTheNextSave) {
    auto first = open();
    saveStory(*first, 1);
    fs::remove(lockFile());
    saveStory(*first, 2);
    EXPECT_TRUE(log_.lines().empty()) << lines();
    EXPECT_TRUE(fs::exists(lockFile()));
    EXPECT_EQ(onDisk(file()), story(2));

    auto second = open();  // the new lock file is held: the second copy keeps off
    EXPECT_FALSE(second->persistent());
    ASSERT_EQ(log_.lines().size(), 1u) << lines();
    EXPECT_TRUE(says(log_.lines()[0], "another copy")) << lines();
}

TEST_F(Taken, ALockFileReplacedUnderACopyStopsItFromWriting) {
    auto first = open();
    saveStory(*first, 1);
    fs::remove(lockFile());
    fs::create_symlink(dir_.path + "/elsewhere.lock", lockFile());
    saveStory(*first, 2);
    ASSERT_EQ(log_.lines().size(), 1u) << lines();
    EXPECT_TRUE(says(log_.lines()[0], "replaced")) << lines();
    first.reset();
    EXPECT_EQ(onDisk(file()), story(1));
}

TEST_F(Taken, ALockFileReplacedByAPlainFileNoOneHoldsIsTakenAgain) {
    auto first = open();
    saveStory(*first, 1);
    store_files::writeBytes(lockFile() + ".new", "");
    fs::rename(lockFile() + ".new", lockFile());
    saveStory(*first, 2);
    EXPECT_TRUE(log_.lines().empty()) << lines();
    EXPECT_EQ(onDisk(file()), story(2));
    auto second = open();
    EXPECT_FALSE(second->persistent()) << "the new lock file is held";
}

// ---------------------------------------------------------------------------------------------
// The store file taken from under a running game is written anew at the next save point.

struct GoneCase {
    const char* name;
    void (*take)(const std::string& file);  ///< what happens to the store file while the game runs
    const char* cause;                      ///< what the log must name
};
void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreFileGone : public Taken, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(StoreFileGone, IsNoticedAtTheNextSavePointAndWrittenAfresh) {
    auto s = open();
    saveStory(*s, 1);
    s->set("setting_voices", 0);
    GetParam().take(file());

    saveStory(*s, 2);
    EXPECT_TRUE(s->healthy());
    const std::string said = lines();
    EXPECT_TRUE(says(said, GetParam().cause)) << said;
    EXPECT_FALSE(says(said, "readonly")) << said;
    EXPECT_TRUE(says(said, file().c_str())) << said;
    Values want = story(2);
    want["setting_voices"] = 0;
    EXPECT_EQ(onDisk(file()), want) << "the whole story, settings and all, in a file at the same path";
    saveStory(*s, 3);
    s.reset();
    want = story(3);
    want["setting_voices"] = 0;
    EXPECT_EQ(onDisk(file()), want);
    EXPECT_TRUE(asideFiles(dir_.path).empty());
}

INSTANTIATE_TEST_SUITE_P(
    , StoreFileGone,
    ::testing::Values(GoneCase{"Removed", [](const std::string& f) { fs::remove(f); }, "removed"},
                      GoneCase{"RenamedOverByAnotherStore",
                               [](const std::string& f) {
                                   runSql(
                                       f + ".other",
                                       "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT "
                                       "NULL) WITHOUT ROWID; INSERT INTO kv VALUES('dv_lbig', 7), ('x', 1)");
                                   fs::rename(f + ".other", f);
                               },
                               "replaced"},
                      GoneCase{"RenamedOverByAnEmptyFile",
                               [](const std::string& f) {
                                   store_files::writeBytes(f + ".other", "");
                                   fs::rename(f + ".other", f);
                               },
                               "replaced"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Taken, AStoreFileRemovedUnderAWaitingSaveIsWrittenAfreshAtQuit) {
    auto s = open();
    saveStory(*s, 1);
    {
        LockHolder other(file(), 3000);
        ASSERT_TRUE(other.holding());
        saveStory(*s, 2);
        ASSERT_FALSE(s->healthy());
    }
    fs::remove(file());
    s.reset();
    EXPECT_EQ(onDisk(file()), story(2)) << lines();
    EXPECT_TRUE(says(lines(), "removed")) << lines();
}

// ---------------------------------------------------------------------------------------------
// A save point writes the whole story, whatever was done to the file since the last one.

TEST_F(Taken, ASavePointWritesEveryKeyEvenWhereTheGameHoldsTheSameValue) {
    auto s = open();
    saveStory(*s, 2);
    runSql(file(),
           "UPDATE kv SET value = 0 WHERE key = 'dv_pman'; DELETE FROM kv WHERE key = 'dv_doc';"
           "INSERT INTO kv VALUES('dv_sim', 5) ON CONFLICT(key) DO UPDATE SET value = 5");
    saveStory(*s, 2);  // nothing changed in the game since the last save point
    EXPECT_EQ(onDisk(file()), story(2));

    // The credits' erasure removes its keys from the file even where the game had none.
    runSql(file(), "DELETE FROM kv WHERE key = 'dv_sim'");
    runSql(file(), "INSERT INTO kv VALUES('dv_sim', 2)");
    {
        engine::StoreGroup g(*s);
        for (const char* k : kStoryKeys) s->remove(k);
    }
    runSql(file(), "INSERT INTO kv VALUES('dv_vadi', 1)");
    {
        engine::StoreGroup g(*s);
        for (const char* k : kStoryKeys) s->remove(k);
    }
    EXPECT_EQ(onDisk(file()), Values{});
    EXPECT_TRUE(log_.lines().empty()) << lines();
}

// ---------------------------------------------------------------------------------------------
// A file that holds anything besides the story's table is not the game's: it is set aside, whole.

struct SchemaCase {
    const char* name;
    const char* sql;   ///< run on a good store file that holds one saved story
    const char* said;  ///< what the log names
};
void PrintTo(const SchemaCase& c, std::ostream* os) {
    *os << c.name;
}

class ForeignSchema : public Taken, public ::testing::WithParamInterface<SchemaCase> {};

TEST_P(ForeignSchema, IsSetAsideWithItsContentsAndSavesLandInANewFile) {
    {
        auto s = open();
        saveStory(*s, 1);
    }
    runSql(file(), GetParam().sql);
    const std::string before = readBytes(file());

    auto s = open();
    ASSERT_TRUE(s->persistent());
    EXPECT_FALSE(s->has("dv_lbig")) << "a new story: the file was not the game's";
    ASSERT_EQ(log_.lines().size(), 1u) << lines();
    EXPECT_TRUE(says(log_.lines()[0], GetParam().said)) << lines();
    const auto aside = asideFiles(dir_.path);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(dir_.path + "/" + aside[0]), before) << "set aside as it was found";

    saveStory(*s, 2);
    saveStory(*s, 3);
    s.reset();
    EXPECT_EQ(onDisk(file()), story(3));
    EXPECT_LT(fs::file_size(file()), 64u * 1024) << "nothing grows the file";
}

INSTANTIATE_TEST_SUITE_P(
    , ForeignSchema,
    ::testing::Values(
        SchemaCase{"TriggerThatEmptiesTheTable",
                   "CREATE TRIGGER wipe AFTER INSERT ON kv BEGIN DELETE FROM kv; END", "trigger \"wipe\""},
        SchemaCase{"TriggerThatGrowsTheFile",
                   "CREATE TABLE junk(b BLOB); CREATE TRIGGER grow AFTER UPDATE ON kv BEGIN "
                   "INSERT INTO junk VALUES(zeroblob(1000000)); END",
                   "\"junk\""},
        SchemaCase{"AView", "CREATE VIEW everything AS SELECT * FROM kv", "view \"everything\""},
        SchemaCase{"AnotherTable", "CREATE TABLE notes(t TEXT)", "table \"notes\""},
        SchemaCase{"AnIndexOfItsOwn", "CREATE INDEX byValue ON kv(value)", "index \"byValue\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Taken, AStoryTableWithRowidsAndItsKeyIndexIsStillTheGames) {
    runSql(file(),
           "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
           "INSERT INTO kv VALUES('dv_lbig', 2)");
    auto s = open();
    EXPECT_TRUE(log_.lines().empty()) << lines();
    EXPECT_EQ(s->get("dv_lbig"), 2);
    EXPECT_TRUE(asideFiles(dir_.path).empty());
}

// ---------------------------------------------------------------------------------------------
// Quitting with a save that still cannot be written says so, plainly, once.

TEST_F(Taken, ASaveThatCannotBeWrittenAtQuitIsSaidOnce) {
    auto s = open();
    saveStory(*s, 1);
    {
        NoRoomOnDisk full;
        saveStory(*s, 2);
        saveStory(*s, 3);
        ASSERT_EQ(log_.lines().size(), 1u) << lines();
        s.reset();  // the disk still full as the game quits
    }
    ASSERT_EQ(log_.lines().size(), 2u) << lines();
    EXPECT_TRUE(says(log_.lines()[1], "could not be kept")) << lines();
    EXPECT_TRUE(says(log_.lines()[1], file().c_str())) << lines();
    EXPECT_EQ(onDisk(file()), story(1));
}

// The engine quitting with a save that had to wait: the store writes it as the engine goes, and
// logs that it did through the engine's log, which must still be there (the sanitizer build
// catches a log destroyed first; the debug build may crash on the way out).
TEST_F(Taken, AnEngineQuittingWithAWaitingSaveWritesItAndEndsCleanly) {
    {
        auto g = std::make_unique<test::GameEngine>();
        g->eng->setStore(engine::openStore(dir_.path, g->eng->log()));
        saveStory(g->eng->store(), 1);
        {
            LockHolder other(file(), 3000);
            ASSERT_TRUE(other.holding());
            saveStory(g->eng->store(), 2);
            ASSERT_FALSE(g->eng->store().healthy());
        }
        g.reset();
    }
    EXPECT_EQ(onDisk(file()), story(2));
}

}  // namespace
