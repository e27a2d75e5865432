// The store: what it keeps and gives back (the file store and the memory store alike), and how
// the file store looks after its file: owner-only rights, damaged files moved aside, writes that
// stop working.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "engine/internal/data_folder.h"
#include "engine/internal/stores.h"
#include "engine/log.h"
#include "tests/store/store_files.h"

namespace {

using engine::Log;
using store_files::asideFiles;
using store_files::NoRoomOnDisk;
using store_files::onDisk;
using store_files::readBytes;
using store_files::runSql;
using store_files::SavedEnv;
using store_files::TempDir;
using store_files::writeBytes;
namespace fs = std::filesystem;
using engine::Store;

mode_t modeOf(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return mode_t(-1);
    return st.st_mode & 07777;
}

// ---------------------------------------------------------------------------------------------
// What every store keeps and gives back. The file store is also closed and opened again after
// each step, to show the step reached the file.

enum class Kind { Memory, File };
void PrintTo(Kind k, std::ostream* os) {
    *os << (k == Kind::Memory ? "memory store" : "file store");
}

class StoreKinds : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        log_.quiet = true;
        store_ = open();
    }
    std::unique_ptr<Store> open() {
        return GetParam() == Kind::Memory ? engine::makeMemoryStore() : engine::openStore(dir_.path, log_);
    }
    /// Calls `check` on the store, and for the file store once more on a freshly opened one.
    void checkKept(const std::function<void(const Store&)>& check) {
        {
            SCOPED_TRACE("as written");
            check(*store_);
        }
        if (GetParam() == Kind::File) {
            SCOPED_TRACE("after opening again");
            store_.reset();
            store_ = open();
            check(*store_);
        }
        EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
    }

    TempDir dir_;
    Log log_;
    std::unique_ptr<Store> store_;
};

INSTANTIATE_TEST_SUITE_P(, StoreKinds, ::testing::Values(Kind::Memory, Kind::File),
                         [](const auto& info) { return info.param == Kind::Memory ? "Memory" : "File"; });

TEST_P(StoreKinds, KeepsAnyKeyAndValue) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 1},   // the empty key is a key like any other
        {"a", 0},  // zero is stored, not the same as absent
        {"B", -1},
        {"a1", INT_MIN},
        {"b", INT_MAX},
        {std::string("a\0b", 3), 7},  // a key is its bytes, not a C string
        {"'; DROP TABLE kv; --", 8},
        {"ключ", 9},
        {std::string(2000, 'k'), 10},
    };
    for (const auto& [k, v] : cases) store_->set(k, v);
    // A view into a longer string names only its own characters.
    const std::string longer = "viewXYZ";
    store_->set(std::string_view(longer).substr(0, 4), 11);

    checkKept([&](const Store& s) {
        std::vector<std::string> want = {"view"};
        for (const auto& [k, v] : cases) {
            want.push_back(k);
            EXPECT_TRUE(s.has(k)) << k;
            EXPECT_EQ(s.get(k), v) << k;
        }
        std::sort(want.begin(), want.end());  // byte order: "" < "B" < "a" < "a\0b" < "a1"
        EXPECT_EQ(s.keys(), want);
        EXPECT_EQ(s.get("view"), 11);
        EXPECT_FALSE(s.has("viewXYZ"));
        EXPECT_FALSE(s.has("absent"));
        EXPECT_EQ(s.get("absent"), 0);
    });
}

TEST_P(StoreKinds, OverwriteRemoveAndClearAreKept) {
    store_->set("door", 1);
    store_->set("lamp", 1);
    store_->set("key", 1);
    store_->set("door", 2);
    store_->set("door", 2);  // the same value again changes nothing
    store_->remove("lamp");
    store_->remove("never-set");
    checkKept([](const Store& s) {
        EXPECT_EQ(s.get("door"), 2);
        EXPECT_FALSE(s.has("lamp"));
        EXPECT_EQ(s.get("lamp"), 0);
        EXPECT_EQ(s.keys(), (std::vector<std::string>{"door", "key"}));
    });

    store_->clear();
    store_->set("after", 3);
    checkKept([](const Store& s) { EXPECT_EQ(s.keys(), std::vector<std::string>{"after"}); });
}

TEST_P(StoreKinds, ReadsInsideAGroupSeeItsWrites) {
    store_->set("old", 1);
    store_->set("gone", 1);
    {
        engine::StoreGroup group(*store_);
        store_->set("new", 5);
        store_->set("old", 2);
        store_->remove("gone");
        EXPECT_EQ(store_->get("new"), 5);
        EXPECT_EQ(store_->get("old"), 2);
        EXPECT_FALSE(store_->has("gone"));
        EXPECT_EQ(store_->keys(), (std::vector<std::string>{"new", "old"}));
    }
    checkKept([](const Store& s) {
        EXPECT_EQ(s.get("new"), 5);
        EXPECT_EQ(s.get("old"), 2);
        EXPECT_FALSE(s.has("gone"));
    });

    {
        engine::StoreGroup group(*store_);
        store_->clear();
        store_->set("only", 1);
        EXPECT_EQ(store_->keys(), std::vector<std::string>{"only"});
    }
    checkKept([](const Store& s) { EXPECT_EQ(s.keys(), std::vector<std::string>{"only"}); });
}

// ---------------------------------------------------------------------------------------------
// When the file store's writes reach the file, seen in the file itself.

class FileStore : public ::testing::Test {
protected:
    void SetUp() override { log_.quiet = true; }
    std::unique_ptr<Store> open() { return engine::openStore(dir_.path, log_); }
    std::string file() const { return dir_.path + "/store.sqlite"; }

    TempDir dir_;
    Log log_;
};

TEST_F(FileStore, WriteOutsideAGroupIsSavedAtOnce) {
    auto writer = open();
    writer->set("a", 1);
    EXPECT_EQ(onDisk(file()), (std::map<std::string, long long>{{"a", 1}}));
    writer->remove("a");
    EXPECT_TRUE(onDisk(file()).empty());
}

TEST_F(FileStore, GroupIsSavedOnlyWhenItEnds) {
    auto writer = open();
    writer->set("a", 1);
    writer->set("b", 1);
    writer->beginGroup();
    writer->set("a", 2);
    writer->set("b", 2);
    writer->remove("c");
    EXPECT_EQ(onDisk(file()), (std::map<std::string, long long>{{"a", 1}, {"b", 1}}));
    // A group opened inside another becomes part of it: only the outer end saves.
    writer->beginGroup();
    writer->set("c", 2);
    writer->commitGroup();
    EXPECT_EQ(onDisk(file()).count("c"), 0u);

    writer->commitGroup();
    EXPECT_EQ(onDisk(file()), (std::map<std::string, long long>{{"a", 2}, {"b", 2}, {"c", 2}}));
    EXPECT_TRUE(log_.lines().empty());
}

// ---------------------------------------------------------------------------------------------
// Rights: the directory and the file are the player's alone, whatever the umask.

class LooseUmask : public FileStore {
protected:
    void SetUp() override {
        FileStore::SetUp();
        saved_ = ::umask(0);
    }
    void TearDown() override { ::umask(saved_); }
    mode_t saved_ = 022;
};

TEST_F(LooseUmask, DirectoriesAndFilesAreOwnerOnly) {
    const std::string base = dir_.path + "/made";
    const std::string nested = base + "/by/the-game";
    auto store = engine::openStore(nested, log_);
    for (const std::string& d : {base, base + "/by", nested}) EXPECT_EQ(modeOf(d), 0700u) << d;
    EXPECT_EQ(modeOf(nested + "/store.sqlite"), 0600u);

    // The journal SQLite writes while a group is open is owner-only too.
    store->beginGroup();
    store->set("a", 1);
    ASSERT_TRUE(fs::exists(nested + "/store.sqlite-journal"));
    EXPECT_EQ(modeOf(nested + "/store.sqlite-journal"), 0600u);
    store->commitGroup();
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(LooseUmask, LooseFileLeftByAnotherProgramIsTightened) {
    open()->set("a", 1);
    ::chmod(file().c_str(), 0666);
    EXPECT_EQ(open()->get("a"), 1);
    EXPECT_EQ(modeOf(file()), 0600u);
}

// ---------------------------------------------------------------------------------------------
// Where the store lives by default.

TEST(DefaultDataDir, FollowsXdgDataHomeElseHome) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* want;
    };
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/seven-pieces"},
        {"/xdg/data/", "/home/p", "/xdg/data/seven-pieces"},
        {nullptr, "/home/p", "/home/p/.local/share/seven-pieces"},
        {"", "/home/p", "/home/p/.local/share/seven-pieces"},
        {"relative/data", "/home/p", "/home/p/.local/share/seven-pieces"},  // not absolute: ignored
        {nullptr, "/home/p/", "/home/p/.local/share/seven-pieces"},
    };
    SavedEnv xdg("XDG_DATA_HOME"), home("HOME");
    for (const Case& c : cases) {
        xdg.set(c.xdg);
        home.set(c.home);
        EXPECT_EQ(engine::defaultDataDir(), c.want)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << c.home;
    }
}

TEST(DefaultCacheDir, FollowsXdgCacheHomeElseHome) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* want;
    };
    const Case cases[] = {
        {"/xdg/cache", "/xdg/cache/seven-pieces"},         {"/xdg/cache/", "/xdg/cache/seven-pieces"},
        {nullptr, "/home/p/.cache/seven-pieces"},          {"", "/home/p/.cache/seven-pieces"},
        {"relative/cache", "/home/p/.cache/seven-pieces"},  // not absolute: ignored
    };
    SavedEnv xdg("XDG_CACHE_HOME"), home("HOME");
    home.set("/home/p");
    for (const Case& c : cases) {
        xdg.set(c.xdg);
        EXPECT_EQ(engine::defaultCacheDir(), c.want) << "XDG_CACHE_HOME=" << (c.xdg ? c.xdg : "(unset)");
    }
}

// ---------------------------------------------------------------------------------------------
// A damaged file is moved aside whole, with one log line, and play goes on with an empty store.

/// A store big enough to span many pages, so that cutting it loses pages it points to.
std::string bigStoreBytes() {
    TempDir d;
    Log log;
    auto s = engine::openStore(d.path, log);
    {
        engine::StoreGroup g(*s);
        for (int i = 0; i < 3000; ++i) s->set("key_with_some_length_" + std::to_string(i), i);
    }
    s.reset();
    return readBytes(d.path + "/store.sqlite");
}

/// A database made by SQL of our choosing, as bytes.
std::string databaseBytes(const char* sql) {
    TempDir d;
    const std::string path = d.path + "/x.sqlite";
    runSql(path, sql);
    return readBytes(path);
}

struct DamageCase {
    const char* name;
    std::function<std::string()> bytes;  // what lies in store.sqlite
    const char* journal;                 // what lies in store.sqlite-journal, if anything
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedFile : public FileStore, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFile, IsMovedAsideAndAnEmptyStoreTakesOver) {
    const std::string original = GetParam().bytes();
    ASSERT_FALSE(original.empty());
    writeBytes(file(), original);
    if (GetParam().journal) writeBytes(file() + "-journal", GetParam().journal);

    auto store = open();
    ASSERT_EQ(log_.lines().size(), 1u);
    const std::string& line = log_.lines().front();
    EXPECT_NE(line.find(file()), std::string::npos) << line;

    const auto aside = asideFiles(dir_.path);
    ASSERT_EQ(aside.size(), 1u);
    const std::string asidePath = dir_.path + "/" + aside.front();
    EXPECT_NE(line.find(asidePath), std::string::npos) << line;
    EXPECT_EQ(readBytes(asidePath), original);
    if (GetParam().journal) {
        EXPECT_EQ(readBytes(asidePath + "-journal"), GetParam().journal);
        EXPECT_FALSE(fs::exists(file() + "-journal"));
    }

    EXPECT_TRUE(store->keys().empty());
    EXPECT_TRUE(store->healthy());
    store->set("a", 1);
    store.reset();
    EXPECT_EQ(open()->get("a"), 1);
    EXPECT_EQ(log_.lines().size(), 1u) << "the new store was taken for damaged too";
}

INSTANTIATE_TEST_SUITE_P(
    , DamagedFile,
    ::testing::Values(
        DamageCase{"Garbage", [] { return std::string(5000, '\x5a') + "not a database"; }, nullptr},
        DamageCase{"GarbageWithJournal", [] { return std::string("garbage bytes\n"); },
                   "journal of a file that never was"},
        DamageCase{"TruncatedDatabase",
                   [] {
                       std::string b = bigStoreBytes();
                       return b.substr(0, b.size() / 2);
                   },
                   nullptr},
        DamageCase{"OnlyTheHeaderPage", [] { return bigStoreBytes().substr(0, 4096); }, nullptr},
        DamageCase{"SomeoneElsesTable",
                   [] { return databaseBytes("CREATE TABLE kv(name TEXT, score REAL)"); }, nullptr},
        // Our table, but its key index names another key than the row it points to: reading
        // finds dv_lbig, a save of dv_lbig would add a second row instead of changing it.
        DamageCase{"KeyIndexMissesARow",
                   [] {
                       std::string b = databaseBytes(
                           "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                           "INSERT INTO kv VALUES('dv_lbig', 2)");
                       b[b.rfind("dv_lbig")] = 'j';  // the index page comes after the table's
                       return b;
                   },
                   nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileStore, EmptyFileIsAnEmptyStoreNotADamagedOne) {
    // What a game killed just after creating its file leaves behind.
    writeBytes(file(), "");
    auto store = open();
    EXPECT_TRUE(log_.lines().empty());
    store->set("a", 1);
    store.reset();
    EXPECT_EQ(open()->get("a"), 1);
}

TEST_F(FileStore, AnOlderAsideFileIsNeverReplaced) {
    // Two damaged files in a row, likely within one second: both must survive.
    writeBytes(file(), "first damaged file");
    open();
    writeBytes(file(), "second damaged file");
    open();
    ASSERT_EQ(log_.lines().size(), 2u);
    const auto aside = asideFiles(dir_.path);
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents;
    for (const auto& n : aside) contents.push_back(readBytes(dir_.path + "/" + n));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file"}));
}

TEST_F(FileStore, DirectoryInPlaceOfTheFileIsMovedAside) {
    fs::create_directory(file());
    writeBytes(file() + "/inside", "kept");
    auto store = open();
    ASSERT_EQ(log_.lines().size(), 1u);
    const auto aside = asideFiles(dir_.path);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(dir_.path + "/" + aside.front() + "/inside"), "kept");
    store->set("a", 1);
    store.reset();
    EXPECT_EQ(open()->get("a"), 1);
}

TEST_F(FileStore, UnusableDirectoryFallsBackToMemory) {
    // A plain file where a directory should be stops even root.
    writeBytes(dir_.path + "/plain", "");
    const std::string where = dir_.path + "/plain/seven-pieces";
    auto store = engine::openStore(where, log_);
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines().front().find(where), std::string::npos) << log_.lines().front();
    store->set("a", 1);
    EXPECT_EQ(store->get("a"), 1);
    EXPECT_EQ(store->keys(), std::vector<std::string>{"a"});
}

// ---------------------------------------------------------------------------------------------
// Writes that stop reaching the disk. Tests run as root, where file rights stop nothing, so a
// file-size limit of zero stands in for a full disk (store_files::NoRoomOnDisk).

/// How a failing stretch of writes goes on: writes inside a group or one by one, and whether
/// the waiting save lands at the next save point or when the game quits.
struct FailingCase {
    const char* name;
    bool inGroup;
    bool landsAtQuit;
};
void PrintTo(const FailingCase& c, std::ostream* os) {
    *os << c.name;
}

class FailingWrites : public FileStore, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(FailingWrites, TheNewestStoryWaitsAndLandsOnceTheDiskTakesItAgain) {
    const bool inGroup = GetParam().inGroup;
    auto store = open();
    store->set("a", 1);
    store->set("b", 1);
    ASSERT_TRUE(store->healthy());

    NoRoomOnDisk full;
    if (inGroup) store->beginGroup();
    store->set("a", 2);
    store->set("b", 2);
    store->set("c", 2);
    store->remove("b");
    if (inGroup) store->commitGroup();
    store->set("d", 4);
    {
        engine::StoreGroup g(*store);
        store->set("e", 5);
    }

    EXPECT_FALSE(store->healthy());
    ASSERT_EQ(log_.lines().size(), 1u) << "the wait is said once";
    EXPECT_NE(log_.lines().front().find(file()), std::string::npos) << log_.lines().front();
    // The game goes on seeing what it asked for, and the file keeps the last state it fully held.
    EXPECT_EQ(store->get("a"), 2);
    EXPECT_FALSE(store->has("b"));
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"a", "c", "d", "e"}));
    EXPECT_EQ(onDisk(file()), (std::map<std::string, long long>{{"a", 1}, {"b", 1}}));

    full.lift();
    std::map<std::string, long long> newest{{"a", 2}, {"c", 2}, {"d", 4}, {"e", 5}};
    if (GetParam().landsAtQuit) {
        store.reset();  // the game quits before another save point: closing writes the story
    } else {
        {
            engine::StoreGroup g(*store);  // the next save point
            store->set("f", 6);
        }
        newest["f"] = 6;
        EXPECT_TRUE(store->healthy());
        EXPECT_EQ(onDisk(file()), newest) << "the save point wrote the waiting story with its own";
        store.reset();
    }
    ASSERT_EQ(log_.lines().size(), 2u);
    EXPECT_NE(log_.lines().back().find("now written"), std::string::npos) << log_.lines().back();
    EXPECT_EQ(onDisk(file()), newest);
    auto reopened = open();
    EXPECT_TRUE(reopened->healthy());
    EXPECT_EQ(log_.lines().size(), 2u) << "the file was left damaged: " << log_.lines().back();
}

INSTANTIATE_TEST_SUITE_P(, FailingWrites,
                         ::testing::Values(FailingCase{"OutsideAGroupThenNextSave", false, false},
                                           FailingCase{"InsideAGroupThenNextSave", true, false},
                                           FailingCase{"OutsideAGroupThenQuit", false, true},
                                           FailingCase{"InsideAGroupThenQuit", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
