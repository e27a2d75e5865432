// Kills store_writer with SIGKILL at random moments, over and over on one directory, and checks
// after each kill that its group of eight keys was saved whole or not at all, and that the
// saved value never went back.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/internal/stores.h"

#ifndef STORE_WRITER_PATH
#error "STORE_WRITER_PATH must name the store_writer program"
#endif

namespace {

namespace fs = std::filesystem;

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
    // during start-up, inside groups and between them.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 30000);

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
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d kills in %.1f s; %d inside a group; last saved value %d\n", kRuns, seconds,
                killedInsideGroup, last);
    // Without these the test would pass while testing nothing.
    EXPECT_GT(last, 0) << "the writer never saved a group";
    EXPECT_GT(killedInsideGroup, 0) << "no kill landed inside a group";
}

}  // namespace
