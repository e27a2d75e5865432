// Kills store_writer with SIGKILL at random moments, over and over on one directory, and checks
// after each kill that its group of eight keys was saved whole or not at all, and that the
// saved value never went back. Then the same with the game's own save controller: kills during
// every one of a story's eight save points and the credits' erasure.
#include <fcntl.h>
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
#include <mutex>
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

/// Held while this process has a store open, and while it forks a writer: a child forked by one
/// directory's thread would otherwise carry another directory's lock until its exec, and that
/// directory's next writer would find "another copy" playing (seen under heavy load).
std::mutex gForks;

/// What one kill left: the save point whose story the store holds (0: none, as after the
/// erasure), or -1 with the fault in `error`.
int storyLeft(const std::string& dir, std::string& error) {
    std::lock_guard<std::mutex> noFork(gForks);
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

// Where a kill lands. The writer goes step by step with the test (see story_writer.cpp): its
// steps are the eight save points, the erasure (9) and the first save point of the next story
// (10), and before each, and half-way through each group, it waits for the test's word. So every
// kill point is reached however loaded the machine is, and what the store must hold after the
// kill is known exactly.
enum class Landing {
    BeforeStep,  ///< while the writer waits to begin step s: the store holds what step s-1 left
    MidGroup,    ///< inside step s's group, once it has changed a value: the same as before it
    Anywhere,    ///< a random moment from the start of step s on: step s-1's or step s's story
};
constexpr size_t kSteps = storysaves::kSavePointCount + 2;
constexpr size_t kErasure = storysaves::kSavePointCount + 1;

/// The story the store holds once step `s` has landed (the save point; 0 after the erasure).
int storyAfter(size_t s) {
    return s == kErasure ? 0 : int(s > kErasure ? s - kErasure : s);
}

/// One kill of a round: every step and landing in turn, step 10 only before it (its group is
/// save point 1's again).
struct KillPoint {
    Landing landing;
    size_t step;
};
std::vector<KillPoint> aRound() {
    std::vector<KillPoint> out;
    for (size_t s = 1; s <= kSteps; ++s) out.push_back({Landing::BeforeStep, s});
    for (size_t s = 1; s < kSteps; ++s) out.push_back({Landing::MidGroup, s});
    for (size_t s = 1; s < kSteps; ++s) out.push_back({Landing::Anywhere, s});
    return out;
}

/// The writer, started with a pipe each way.
struct Writer {
    pid_t pid = -1;
    int go = -1;           ///< the writer's standard input: a byte lets it go on
    FILE* says = nullptr;  ///< its standard output: "at N" and "mid N" lines
};

bool startWriter(const std::string& dir, Writer& w) {
    // Closed on exec, so that no other directory's writer holds this one's pipes open.
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return false;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    {
        std::lock_guard<std::mutex> noStoreOpen(gForks);
        w.pid = ::fork();
    }
    if (w.pid < 0) return false;
    if (w.pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
        ::execl(STORY_WRITER_PATH, STORY_WRITER_PATH, dir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    w.go = in[1];
    w.says = ::fdopen(out[0], "r");
    return w.says != nullptr;
}

/// Reads the writer's lines up to `what` (e.g. "at 3"), letting it go on past every other; false
/// if it ended first.
bool waitFor(Writer& w, const std::string& what) {
    char line[32];
    while (std::fgets(line, sizeof line, w.says)) {
        std::string got(line);
        if (!got.empty() && got.back() == '\n') got.pop_back();
        if (got == what) return true;
        if (::write(w.go, "g", 1) != 1) return false;
    }
    return false;
}

void killStoryWriter(int rounds, unsigned seed, Share& share) {
    TempDir dir;
    const std::string journal = dir.path + "/store.sqlite-journal";
    std::mt19937 rng(seed);
    // A random kill spreads over a few milliseconds from the start of its step: a save point's
    // group with its syncs takes about that long (ten times as long in a sanitizer build).
    std::uniform_int_distribution<int> delayUs(0, 5000 * kSlowdown);
    int last = 0;  // the story the store held after the previous kill
    int kill = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const KillPoint& at : aRound()) {
            const std::string where =
                "kill " + std::to_string(kill++) + " (step " + std::to_string(at.step) + ")";
            Writer w;
            if (!startWriter(dir.path, w)) {
                share.fault = where + ": the writer cannot be started";
                return;
            }
            // Step 10 is the second "at 1": the writer is let through the first story and its erasure.
            bool reached = true;
            if (at.step > kErasure)
                reached = waitFor(w, "at " + std::to_string(kErasure)) && ::write(w.go, "g", 1) == 1;
            const std::string step = std::to_string(at.step > kErasure ? at.step - kErasure : at.step);
            reached = reached && waitFor(w, "at " + step);
            if (reached && at.landing == Landing::MidGroup) {
                reached = ::write(w.go, "g", 1) == 1 && waitFor(w, "mid " + step);
            } else if (reached && at.landing == Landing::Anywhere) {
                reached = ::write(w.go, "gg", 2) == 2;  // through its start and its middle
                std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
            }
            ::kill(w.pid, SIGKILL);
            int status = 0;
            ::waitpid(w.pid, &status, 0);
            std::fclose(w.says);
            ::close(w.go);
            if (!reached || !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
                share.fault = where + ": the writer " + describe(status) + " before it was killed";
                return;
            }
            struct stat st;
            const bool inside = ::stat(journal.c_str(), &st) == 0;
            if (inside) ++share.insideGroup;
            std::string error;
            const int left = storyLeft(dir.path, error);
            if (left < 0) {
                share.fault = where + ": " + error;
                return;
            }
            const int was = at.step == 1 ? last : storyAfter(at.step - 1);
            const bool right =
                left == was || (at.landing == Landing::Anywhere && left == storyAfter(at.step));
            if (!right) {
                share.fault =
                    where + ": the store holds save point " + std::to_string(left) + "'s story, not " +
                    std::to_string(was) +
                    (at.landing == Landing::Anywhere ? " or " + std::to_string(storyAfter(at.step)) : "");
                return;
            }
            last = left;
            ++share.seen[size_t(left)];
        }
    }
}

TEST(StoreCrash, KillsDuringEverySavePointAndTheErasureNeverTearTheStory) {
    // Six directories side by side, a fixed seed each: a failure comes back on the next run. Every
    // round kills at every step's every landing; a sanitizer build, ten times slower to start the
    // writer, runs one round where the debug build runs three.
    constexpr int kDirs = 6, kRounds = kSlowdown > 1 ? 1 : 3;
    ::signal(SIGPIPE, SIG_IGN);  // a writer killed before it read its word
    std::vector<Share> shares(kDirs);
    std::vector<std::thread> workers;
    const auto started = std::chrono::steady_clock::now();
    for (int d = 0; d < kDirs; ++d)
        workers.emplace_back(killStoryWriter, kRounds, 20240700u + unsigned(d), std::ref(shares[size_t(d)]));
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
    std::printf("%zu kills in %.1f s; %d inside a group; stories left (none, save points 1-8):%s\n",
                size_t(kDirs * kRounds) * aRound().size(), seconds, all.insideGroup, seen.c_str());
    // Every story was left by some kill, each step's at least by the kill before its next one.
    for (size_t n = 0; n < all.seen.size(); ++n)
        EXPECT_GT(all.seen[n], 0) << (n == 0 ? std::string("no kill left the erased story")
                                             : "no kill left save point " + std::to_string(n) + "'s story");
    EXPECT_GT(all.insideGroup, 0) << "no kill landed inside a group";
}

}  // namespace
