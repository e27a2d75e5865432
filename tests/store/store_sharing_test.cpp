// The saved story is never lost in the ordinary ways a player's machine shares its files: a data
// folder reached through links, another program holding the file for a while, two copies of
// the game on one folder, a single value the game never writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/internal/data_folder.h"
#include "engine/internal/stores.h"
#include "engine/log.h"
#include "tests/store/store_files.h"

#ifndef STORE_WRITER_PATH
#error "STORE_WRITER_PATH must name the store_writer program"
#endif

namespace {

namespace fs = std::filesystem;
using engine::Log;
using store_files::asideFiles;
using store_files::kStoryKeys;
using store_files::LockHolder;
using store_files::onDisk;
using store_files::readBytes;
using store_files::runSql;
using store_files::SavedEnv;
using store_files::saveStory;
using store_files::story;
using store_files::TempDir;
using Values = std::map<std::string, long long>;

/// Every file set aside as damaged anywhere under `dir`.
std::vector<std::string> asideAnywhere(const std::string& dir) {
    // The walk yields what lies below `dir`, so the folders searched are its subfolders; each link
    // case keeps its store in one. is_directory() follows links, hence the is_symlink() test: a
    // linked folder is skipped and its files are listed once, under the real folder.
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_directory() && !e.is_symlink())
            for (const auto& n : asideFiles(e.path().string())) out.push_back(e.path().string() + "/" + n);
    return out;
}

// googletest builds a new fixture for each test, so every test starts with an empty folder and an
// empty log, and the exact line counts below rely on that. Stores are locals of the test bodies,
// so they close before dir_ deletes the folder.
class Sharing : public ::testing::Test {
protected:
    void SetUp() override { log_.quiet = true; }
    // Calling this again while an earlier store is still open plays the part of a second copy of
    // the game.
    std::unique_ptr<engine::Store> open() { return engine::openStore(dir_.path, log_); }
    std::string file() const { return dir_.path + "/store.sqlite"; }

    TempDir dir_;
    Log log_;
};

// ---------------------------------------------------------------------------------------------
// Links on the way to the data folder are followed like any program follows them.

struct LinkCase {
    // Becomes the last part of the test's name, where googletest takes letters and digits but no
    // spaces.
    const char* name;
    /// Lays out links under `root` and says which data folder the game is given, and where the
    /// store file really lands.
    void (*layOut)(const std::string& root, std::string& dataDir, std::string& realFile);
};
// googletest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

// Sharing already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LinkedFolder : public Sharing, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedFolder, SavesAndContinuesAsAPlainFolder) {
    // Must stand before layOut(), which may change both variables. The destructors put them back
    // even when an ASSERT leaves the test early.
    SavedEnv xdg("XDG_DATA_HOME"), home("HOME");
    std::string dataDir, realFile;
    GetParam().layOut(dir_.path, dataDir, realFile);

    {
        // The block closes the store, so the next one has to find the story in the file and not in
        // memory.
        auto s = engine::openStore(dataDir, log_);
        ASSERT_TRUE(s->persistent());
        saveStory(*s, 1);
    }
    {
        auto s = engine::openStore(dataDir, log_);
        EXPECT_EQ(s->get("dv_lbig"), 1) << "Continue must find the story";
        saveStory(*s, 2);
    }
    // googletest evaluates the streamed message only on failure, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
    EXPECT_TRUE(asideAnywhere(dir_.path).empty()) << asideAnywhere(dir_.path).front();
    // Read by the real path, without the link, to show where the rows landed. The maps must match
    // exactly: eight keys, each 2, and no others.
    EXPECT_EQ(onDisk(realFile), story(2));
}

INSTANTIATE_TEST_SUITE_P(
    , LinkedFolder,
    ::testing::Values(LinkCase{"DataDirIsALink",
                               [](const std::string& root, std::string& dataDir, std::string& realFile) {
                                   fs::create_directory(root + "/real");
                                   fs::create_directory_symlink(root + "/real", root + "/saves");
                                   dataDir = root + "/saves";
                                   realFile = root + "/real/store.sqlite";
                               }},
                      LinkCase{"XdgDataHomeIsALink",
                               [](const std::string& root, std::string& dataDir, std::string& realFile) {
                                   fs::create_directory(root + "/xdg-real");
                                   fs::create_directory_symlink(root + "/xdg-real", root + "/xdg");
                                   ::setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
                                   // Asked after the variable is set, since the folder expected
                                   // below lies under the link it names.
                                   dataDir = engine::defaultDataDir();
                                   realFile = root + "/xdg-real/seven-pieces/store.sqlite";
                               }},
                      LinkCase{"DotLocalIsALink",
                               [](const std::string& root, std::string& dataDir, std::string& realFile) {
                                   fs::create_directories(root + "/home");
                                   fs::create_directory(root + "/elsewhere");
                                   // With XDG_DATA_HOME unset the folder comes from HOME:
                                   // home/.local/share/seven-pieces, which through this link is
                                   // elsewhere/share/seven-pieces. Neither `share` nor the folder
                                   // inside it exists yet, so opening the store has to create both
                                   // beyond the link.
                                   fs::create_directory_symlink(root + "/elsewhere", root + "/home/.local");
                                   ::unsetenv("XDG_DATA_HOME");
                                   ::setenv("HOME", (root + "/home").c_str(), 1);
                                   dataDir = engine::defaultDataDir();
                                   realFile = root + "/elsewhere/share/seven-pieces/store.sqlite";
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sharing, AStoreFileThatIsItselfALinkIsLeftUntouched) {
    const std::string target = dir_.path + "/kept-elsewhere.sqlite";
    // A well-formed table with a story in it, so the link is the one unusual thing the store
    // meets.
    runSql(target,
           "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
           "INSERT INTO kv VALUES('dv_lbig', 1)");
    const std::string before = readBytes(target);
    fs::create_symlink(target, file());

    auto s = open();
    // ASSERT rather than EXPECT, because front() on an empty list is undefined.
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines().front().find("left as it is"), std::string::npos) << log_.lines().front();
    EXPECT_FALSE(s->persistent());
    // A write and then a close, the two moments at which a store could reach the file; the bytes
    // are compared after both.
    s->set("dv_lbig", 2);
    s.reset();
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(readBytes(target), before);
    EXPECT_TRUE(asideFiles(dir_.path).empty());
}

// ---------------------------------------------------------------------------------------------
// Another program holding the file.

struct LockCase {
    const char* name;
    int holdMs;         ///< how long the other program holds the file during the save point
    bool saveMustWait;  ///< longer than a statement's wait: the save waits for a later moment
    // Read only when saveMustWait is true; the short case returns before it matters.
    bool landsAtQuit;   ///< the waiting save lands when the game quits, not at a save point
};
void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.name;
}

class LockedDuringASave : public Sharing, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockedDuringASave, LosesNothing) {
    auto s = open();
    saveStory(*s, 1);
    {
        // The constructor returns once the lock is held, so the save below is sure to meet it.
        // Story 1 went in earlier and is what the file can fall back on.
        LockHolder other(file(), GetParam().holdMs);
        ASSERT_TRUE(other.holding());
        // The group closes inside saveStory(), so the attempt to write is over when healthy() is
        // asked. A 300 ms hold is waited out within that attempt; a 3000 ms hold outlasts it, and
        // the store reports itself unhealthy while the lock is still there.
        saveStory(*s, 2);
        EXPECT_EQ(s->healthy(), !GetParam().saveMustWait);
        EXPECT_EQ(s->get("dv_lbig"), 2) << "the game sees the newest story whatever the file does";
    }  // the other program lets go
    if (!GetParam().saveMustWait) {
        EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
        EXPECT_EQ(onDisk(file()), story(2));
        return;
    }
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines().front().find(file()), std::string::npos) << log_.lines().front();
    // The whole map is compared, so a file with some keys at 1 and others at 2 would fail too.
    EXPECT_EQ(onDisk(file()), story(1)) << "the file keeps the last story it fully held";

    if (GetParam().landsAtQuit) {
        s.reset();
    } else {
        s->set("music", 3);  // any later write outside a group is a moment to write it all
        EXPECT_TRUE(s->healthy());
        s.reset();
    }
    // One line for the delay and one for the landing; a repeated warning would break the count.
    ASSERT_EQ(log_.lines().size(), 2u);
    EXPECT_NE(log_.lines().back().find("now written"), std::string::npos) << log_.lines().back();
    Values want = story(2);
    if (!GetParam().landsAtQuit) want["music"] = 3;
    EXPECT_EQ(onDisk(file()), want);
}

INSTANTIATE_TEST_SUITE_P(, LockedDuringASave,
                         ::testing::Values(LockCase{"ForAMoment", 300, false, false},
                                           LockCase{"LongerThanAStatementWaitsThenNextWrite", 3000, true,
                                                    false},
                                           LockCase{"LongerThanAStatementWaitsThenQuit", 3000, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sharing, ALockHeldAtStartUpDelaysTheSavedStoryButNeverHidesIt) {
    {
        auto s = open();
        saveStory(*s, 2);
    }
    LockHolder other(file(), 3000);
    ASSERT_TRUE(other.holding());
    // Timed from after the lock is taken, so close to the full 3 s remains. The 2.0 s bound below
    // leaves about a second for a slow start of the clock.
    const auto t0 = std::chrono::steady_clock::now();
    auto s = open();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_TRUE(s->persistent());
    EXPECT_EQ(s->get("dv_lbig"), 2) << "Continue must be offered";
    EXPECT_GT(waited, 2.0);
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines().front().find("waiting"), std::string::npos) << log_.lines().front();
    EXPECT_TRUE(asideFiles(dir_.path).empty());
    saveStory(*s, 3);
    s.reset();
    EXPECT_EQ(onDisk(file()), story(3));
}

// ---------------------------------------------------------------------------------------------
// Two copies of the game on one folder.

TEST_F(Sharing, ASecondCopyPlaysInMemoryAndLeavesTheFileToTheFirst) {
    // Both stores live in this one process, so the second must be turned away even without a
    // process boundary between them.
    auto first = open();
    saveStory(*first, 1);
    auto second = open();
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines().front().find("another copy"), std::string::npos) << log_.lines().front();
    EXPECT_FALSE(second->persistent());
    second->clear();  // New game in the second copy
    saveStory(*second, 9);
    EXPECT_EQ(first->get("dv_lbig"), 1);
    EXPECT_EQ(onDisk(file()), story(1));
    // The first store still holds the folder here; it comes free with the next line.
    second.reset();
    first.reset();
    // Once the first copy has quit, the folder is free again.
    auto third = open();
    EXPECT_TRUE(third->persistent());
    EXPECT_EQ(third->get("dv_lbig"), 1);
}

TEST_F(Sharing, TwoCopiesStartedTogetherOnAnEmptyFolderNeverSetAFileAside) {
    // Who wins the race depends on timing, so one run proves little; each try uses a fresh folder.
    constexpr int kTries = 40;
    for (int t = 0; t < kTries; ++t) {
        // Not created here: making the folder is part of what the two copies race over.
        const std::string folder = dir_.path + "/try" + std::to_string(t);
        // Both copies wait on one pipe and start the moment it closes.
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t pids[2];
        // By reference, so the parent keeps each child's id for waitpid(). A child leaves the loop
        // by execl or _exit, and so cannot fork further.
        for (pid_t& pid : pids) {
            pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(go[1]);
                // read() returns 0 once every write end is closed. Each child therefore closes its
                // own copy first; otherwise it would wait on itself forever.
                char c;
                (void)!::read(go[0], &c, 1);
                ::execl(STORE_WRITER_PATH, STORE_WRITER_PATH, folder.c_str(), "once",
                        static_cast<char*>(nullptr));
                ::_exit(127);
            }
        }
        ::close(go[0]);
        ::close(go[1]);
        for (pid_t pid : pids) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            // A program that could not be started shows up here as exit status 127, and one killed
            // by a signal fails WIFEXITED.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "try " << t << ": status " << status;
        }
        ASSERT_TRUE(asideFiles(folder).empty()) << "try " << t << ": " << asideFiles(folder).front();
        const Values saved = onDisk(folder + "/store.sqlite");
        // onDisk() returns an empty map when it cannot read the file, so the size is checked
        // before begin() is dereferenced.
        ASSERT_EQ(saved.size(), std::size(kStoryKeys)) << "try " << t;
        // One key's value stands for the whole story: if it is 2, all eight must be 2. Rows mixed
        // from both copies would fail the comparison below.
        const long long v = saved.begin()->second;
        EXPECT_TRUE(v == 1 || v == 2) << "try " << t << ": " << v;
        EXPECT_EQ(saved, story(int(v))) << "try " << t;
    }
}

// ---------------------------------------------------------------------------------------------
// A value the game never stores costs only its own key.

TEST_F(Sharing, AValueOutsideTheGamesRangeDropsOnlyItsKey) {
    // Two values miss the 32-bit range: 5000000000 is above 2147483647, and -2147483649 is one
    // below the minimum. INTEGER affinity leaves 'two' as text and 2.5 as a real, since neither
    // converts without loss, so the file really holds both.
    runSql(file(),
           "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
           "INSERT INTO kv VALUES('dv_lbig', 1), ('dv_pman', 2), ('dv_doc', 5000000000), "
           "('dv_sim', -2147483649), ('dv_nazm', 'two'), ('dv_vadi', 2.5)");
    auto s = open();
    ASSERT_EQ(log_.lines().size(), 1u);
    const std::string& line = log_.lines().front();
    // All four keys must be named in the single log line, each in double quotes.
    for (const char* k : {"dv_doc", "dv_sim", "dv_nazm", "dv_vadi"})
        EXPECT_NE(line.find(std::string("\"") + k + "\""), std::string::npos) << k << ": " << line;
    EXPECT_EQ(s->keys(), (std::vector<std::string>{"dv_lbig", "dv_pman"}));
    EXPECT_EQ(s->get("dv_lbig"), 1);
    // A dropped key reads as 0, like one that was not saved.
    EXPECT_EQ(s->get("dv_doc"), 0);
    EXPECT_TRUE(asideFiles(dir_.path).empty());
    // The dropped key can be used again: the new value has to replace the 5000000000 row in the
    // file.
    s->set("dv_doc", 2);
    s.reset();
    EXPECT_EQ(onDisk(file()).at("dv_doc"), 2);
}

}  // namespace
