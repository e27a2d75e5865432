// Files of the store as the tests see them: a private temporary folder, bytes in and out, the
// kv table read straight from the file, and the names of the files set aside as damaged.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/store.h"

namespace store_files {

namespace fs = std::filesystem;

struct TempDir {
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "store_test.XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;
};

/// An environment variable set for one test, and put back as it was when the test ends.
class SavedEnv {
public:
    explicit SavedEnv(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) value_ = v;
    }
    ~SavedEnv() {
        if (value_)
            ::setenv(name_, value_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    void set(const char* v) {
        if (v)
            ::setenv(name_, v, 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> value_;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// Runs SQL on a file directly, for building files the game would never write.
inline void runSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

/// What the file itself holds, read past the store: key to value, text keys and whole values.
inline std::map<std::string, long long> onDisk(const std::string& path) {
    std::map<std::string, long long> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int64(s, 1);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

/// The names of the aside files (not their companions) in `dir`, sorted.
inline std::vector<std::string> asideFiles(const std::string& dir) {
    static const std::regex name(R"(store\.sqlite\.damaged-\d{8}-\d{6}(-\d+)?)");
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        if (std::regex_match(n, name)) out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

/// A full disk while it lives (until lift()): tests run as root, where file rights stop
/// nothing, so a file-size limit of zero stands in for it and SQLite cannot write its journal.
class NoRoomOnDisk {
public:
    NoRoomOnDisk() {
        oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a dead process
        ::getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit none = old_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoRoomOnDisk() { lift(); }
    void lift() {
        if (lifted_) return;
        lifted_ = true;
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldSignal_);
    }

private:
    struct rlimit old_ {};
    void (*oldSignal_)(int) = SIG_DFL;
    bool lifted_ = false;
};

/// Another program (a backup tool, a database shell) that holds an exclusive lock on the store
/// file for a while, from a process of its own. The lock is held once the constructor returns.
class LockHolder {
public:
    LockHolder(const std::string& path, int holdMs) {
        int ready[2];
        if (::pipe(ready) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) ::_exit(4);
            if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(5);
            if (::write(ready[1], "x", 1) != 1) ::_exit(6);
            ::usleep(useconds_t(holdMs) * 1000);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(ready[1]);
        char c;
        ok_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { wait(); }
    bool holding() const { return ok_; }
    /// Until the other program has let go and quit.
    void wait() {
        if (pid_ <= 0) return;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool ok_ = false;
};

/// The eight story keys a save point writes.
inline const char* const kStoryKeys[] = {"dv_lbig", "dv_dudi", "dv_vadi", "dv_pman",
                                         "dv_lham", "dv_nazm", "dv_sim",  "dv_doc"};

/// A save point: the eight story keys in one group, each to `value`.
inline void saveStory(engine::Store& s, int value) {
    engine::StoreGroup g(s);
    for (const char* k : kStoryKeys) s.set(k, value);
}

/// The eight story keys, each at `value`, as a store's rows read back.
inline std::map<std::string, long long> story(int value) {
    std::map<std::string, long long> v;
    for (const char* k : kStoryKeys) v[k] = value;
    return v;
}

}  // namespace store_files
