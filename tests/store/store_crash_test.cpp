// Kills store_writer with SIGKILL at random moments, over and over on one directory, and checks
// after each kill that its group of eight keys was saved whole or not at all, and that the
// saved value never went back. Then the same with the game's own save controller: kills during
// every one of a story's eight save points and the credits' erasure.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/internal/stores.h"
#include "engine/log.h"
#include "tests/store/story_saves.h"

#ifndef STORE_WRITER_PATH
#error "STORE_WRITER_PATH must name the store_writer program"
#endif
#ifndef STORY_WRITER_PATH
#error "STORY_WRITER_PATH must name the story_writer program"
#endif

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kSlowdown = 10;
#else
constexpr int kSlowdown = 1;
#endif
#else
constexpr int kSlowdown = 1;
#endif

const char* const kKeys[] = {"dv_lbig", "dv_dudi", "dv_vadi", "dv_pman",
                             "dv_lham", "dv_nazm", "dv_sim",  "dv_doc"};

struct TempDir {
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "store_crash.XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

std::string describe(int status) {
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "died of signal " + std::to_string(WTERMSIG(status));
    return "stopped oddly (" + std::to_string(status) + ")";
}

TEST(StoreCrash, KilledWriterNeverLeavesAHalfSavedGroup) {
    constexpr int kRuns = 200;
    TempDir dir;
    const std::string journal = dir.path + "/store.sqlite-journal";
    // A fixed seed: a failure comes back on the next run. Kills spread over 0-30 ms land
    // during start-up, inside groups and between them; a sanitizer build starts the writer ten
    // times slower, so there they spread over ten times as long.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 30000 * kSlowdown);

    int last = 0;
    int killedInsideGroup = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int run = 0; run < kRuns; ++run) {
        const int delay = delayUs(rng);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0) << "fork failed";
        if (pid == 0) {
            ::execl(STORE_WRITER_PATH, STORE_WRITER_PATH, dir.path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "run " << run << ": the writer " << describe(status) << " before it was killed";

        // The rollback journal exists only while a group is being written.
        struct stat st;
        if (::stat(journal.c_str(), &st) == 0) ++killedInsideGroup;

        engine::Log log;
        log.quiet = true;
        auto store = engine::openStore(dir.path, log);
        ASSERT_TRUE(log.lines().empty()) << "run " << run << ": " << log.lines().front();
        ASSERT_TRUE(store->healthy());

        const auto keys = store->keys();
        if (keys.empty()) {
            ASSERT_EQ(last, 0) << "run " << run << ": saved keys vanished";
            continue;
        }
        ASSERT_EQ(keys.size(), std::size(kKeys)) << "run " << run << ": a group was saved in part";
        const int value = store->get(kKeys[0]);
        for (const char* k : kKeys) {
            ASSERT_TRUE(store->has(k)) << "run " << run << ": " << k << " is missing";
            ASSERT_EQ(store->get(k), value) << "run " << run << ": " << k << " differs from " << kKeys[0];
        }
        ASSERT_GE(value, last) << "run " << run << ": the saved value went back";
        last = value;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d kills in %.1f s; %d inside a group; last saved value %d\n", kRuns, seconds,
                killedInsideGroup, last);
    // Without these the test would pass while testing nothing.
    EXPECT_GT(last, 0) << "the writer never saved a group";
    EXPECT_GT(killedInsideGroup, 0) << "no kill landed inside a group";
}

// ---------------------------------------------------------------------------------------------
// The game's own saves: story_writer plays the eight save points and the credits'
// erasure through the save controller, for ever, and is killed at random moments after its scene
// has loaded. Every store it leaves holds the story of one save point whole, or none.

/// What one kill left: the save point whose story the store holds (0: none, as after the
/// erasure), or -1 with the fault in `error`.
int storyLeft(const std::string& dir, std::string& error) {
    engine::Log log;
    log.quiet = true;
    auto store = engine::openStore(dir, log);
    if (!log.lines().empty()) {
        error = log.lines().front();
        return -1;
    }
    if (!store->healthy()) {
        error = "the store is not healthy";
        return -1;
    }
    const auto keys = store->keys();
    if (keys.empty()) return 0;
    if (keys.size() != storysaves::kKeyCount) {
        error = std::to_string(keys.size()) + " story keys: a save or the erasure was cut in part";
        return -1;
    }
    std::array<int, storysaves::kKeyCount> held{};
    for (size_t i = 0; i < storysaves::kKeyCount; ++i) held[i] = store->get(storysaves::kKeys[i]);
    for (size_t n = 1; n <= storysaves::kSavePointCount; ++n)
        if (held == storysaves::savedAt(n)) return int(n);
    error = "the story keys hold no save point's story:";
    for (size_t i = 0; i < storysaves::kKeyCount; ++i)
        error += " " + std::string(storysaves::kKeys[i]) + "=" + std::to_string(held[i]);
    return -1;
}

/// One directory's share of the kills; the save points seen after them, and kills inside a group.
struct Share {
    std::vector<int> seen = std::vector<int>(storysaves::kSavePointCount + 1, 0);
    int insideGroup = 0;
    std::string fault;  ///< the first fault found, with the kill it followed
};

void killStoryWriter(int kills, unsigned seed, Share& share) {
    TempDir dir;
    const std::string journal = dir.path + "/store.sqlite-journal";
    std::mt19937 rng(seed);
    // Kills spread over 0-60 ms after the scene has loaded: a story's round of saves, the
    // erasure and the next load take about that long.
    std::uniform_int_distribution<int> delayUs(0, 60000);
    for (int kill = 0; kill < kills; ++kill) {
        int ready[2];
        if (::pipe(ready) != 0) {
            share.fault = "pipe failed";
            return;
        }
        pid_t pid = ::fork();
        if (pid < 0) {
            share.fault = "fork failed";
            return;
        }
        if (pid == 0) {
            ::dup2(ready[1], STDOUT_FILENO);
            ::close(ready[0]);
            ::close(ready[1]);
            ::execl(STORY_WRITER_PATH, STORY_WRITER_PATH, dir.path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        char line[8] = {};
        ssize_t got = ::read(ready[0], line, sizeof line - 1);  // "ready\n", or the end if it failed
        ::close(ready[0]);
        if (got > 0) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) || got <= 0) {
            share.fault =
                "kill " + std::to_string(kill) + ": the writer " + describe(status) + " before it was killed";
            return;
        }
        struct stat st;
        if (::stat(journal.c_str(), &st) == 0) ++share.insideGroup;
        std::string error;
        int left = storyLeft(dir.path, error);
        if (left < 0) {
            share.fault = "kill " + std::to_string(kill) + ": " + error;
            return;
        }
        ++share.seen[size_t(left)];
    }
}

TEST(StoreCrash, KillsDuringEverySavePointAndTheErasureNeverTearTheStory) {
    // Six directories side by side, a fixed seed each: a failure comes back on the next run.
    constexpr int kDirs = 6, kKillsEach = 170;
    std::vector<Share> shares(kDirs);
    std::vector<std::thread> workers;
    const auto started = std::chrono::steady_clock::now();
    for (int d = 0; d < kDirs; ++d)
        workers.emplace_back(killStoryWriter, kKillsEach, 20240700u + unsigned(d),
                             std::ref(shares[size_t(d)]));
    for (auto& w : workers) w.join();
    Share all;
    for (const Share& s : shares) {
        ASSERT_EQ(s.fault, "");
        for (size_t n = 0; n < all.seen.size(); ++n) all.seen[n] += s.seen[n];
        all.insideGroup += s.insideGroup;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::string seen;
    for (size_t n = 0; n < all.seen.size(); ++n) seen += " " + std::to_string(all.seen[n]);
    std::printf("%d kills in %.1f s; %d inside a group; stories left (none, save points 1-8):%s\n",
                kDirs * kKillsEach, seconds, all.insideGroup, seen.c_str());
    // Every save point's story and the erased one were each left by some kill, so that a kill
    // landed right after (and, across the kills, during) each of their writes.
    for (size_t n = 0; n < all.seen.size(); ++n)
        EXPECT_GT(all.seen[n], 0) << (n == 0 ? std::string("no kill left the erased story")
                                             : "no kill left save point " + std::to_string(n) + "'s story");
    EXPECT_GT(all.insideGroup, 0) << "no kill landed inside a group";
}

}  // namespace
