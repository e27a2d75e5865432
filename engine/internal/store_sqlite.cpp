// The player's progress on disk: one SQLite file, store.sqlite, in the data directory.
//
// Every value is also kept in a map in memory. Reads come from the map, so they are cheap, see
// the writes of an open group at once, and stay right when the disk stops taking writes. Each
// write goes to the map first and then, while the file is healthy, to SQLite.
//
// Crash safety. The file uses SQLite's rollback journal (journal_mode=DELETE) with
// synchronous=FULL. Before a transaction changes a page of store.sqlite, SQLite copies the old
// page into store.sqlite-journal and syncs it; deleting the journal is the moment of commit. A
// game killed mid-group leaves a "hot" journal behind, and the next open plays it back, so the
// file holds either every value of the group or none of them. FULL syncs the journal before
// the database is touched and the database before the journal goes, which keeps that promise
// across a power cut as well as a killed process. We chose this over WAL because at rest the
// store is then a single file: no -wal and -shm files to keep owner-only and to move aside
// together, and no shared memory. Commits cost a few fsyncs, which the game's rare writes
// (a puzzle solved, a scene left) can afford.
//
// Damage. A file that cannot be opened, is not a database, fails quick_check, or holds
// something other than our table of whole numbers is renamed to
// store.sqlite.damaged-YYYYmmdd-HHMMSS (a -2, -3, ... is added rather than replace an older
// one), its -journal/-wal/-shm go with it, and a new empty store takes its place. A file that
// is only out of reach (in use by another copy of the game, no room left) is not moved. The
// game logs one line and plays on; when no file can be used it plays on with a store in memory.
#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <system_error>
#include <utility>

#include "engine/log.h"
#include "engine/store.h"

namespace engine {

namespace {

using Values = std::map<std::string, int, std::less<>>;

constexpr const char* kFileName = "store.sqlite";
// Files SQLite may keep beside the database; they belong to it and travel with it.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};
constexpr mode_t kFileMode = 0600;
constexpr mode_t kDirMode = 0700;
// Another copy of the game holding the file gets this long before we give up on it.
constexpr int kBusyTimeoutMs = 2000;

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

std::string errnoText(int e) { return std::generic_category().message(e); }

/// SQLite's message for the last failure, with the system's reason when the disk was involved
/// ("disk I/O error (File too large)").
std::string dbError(sqlite3* db) {
    std::string msg = sqlite3_errmsg(db);
    int primary = sqlite3_extended_errcode(db) & 0xff;
    int sys = sqlite3_system_errno(db);
    if (sys != 0 && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL))
        msg += " (" + errnoText(sys) + ")";
    return msg;
}

std::string joinPath(const std::string& dir, const char* name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

/// Makes `dir` and any missing parents, each owner-only. Directories that were already there
/// are left as they are: the player may have pointed --data-dir somewhere shared on purpose.
bool makeDirs(const std::string& dir, std::string& err) {
    if (dir.empty()) return true;
    size_t pos = 0;
    while (pos <= dir.size()) {
        size_t next = dir.find('/', pos);
        if (next == std::string::npos) next = dir.size();
        std::string partial = dir.substr(0, next);
        pos = next + 1;
        if (partial.empty()) continue;  // the leading '/' of an absolute path
        if (::mkdir(partial.c_str(), kDirMode) == 0) {
            // mkdir's mode passes through the umask; say exactly what we mean.
            ::chmod(partial.c_str(), kDirMode);
        } else if (errno != EEXIST) {
            err = (partial == dir ? "" : partial + ": ") + errnoText(errno);
            return false;
        }
    }
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) {
        err = errnoText(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        err = errnoText(ENOTDIR);
        return false;
    }
    return true;
}

/// Owner read/write only, whatever the umask was when the file appeared.
void tighten(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) != kFileMode)
        ::chmod(path.c_str(), kFileMode);  // may fail on a file of another user; SQLite will say
}

/// Renames `from` to `to` without ever replacing a file already at `to`.
bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A filesystem without renameat2: check, then rename. The data directory is the player's
    // own, so nothing else races us for the name.
    if (exists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

/// Moves the damaged store and its companions to store.sqlite.damaged-<local time>[-n].
/// Leaves the name in `aside`, or the reason in `err`.
bool moveAside(const std::string& path, std::string& aside, std::string& err) {
    char stamp[32] = "unknown-time";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;

    for (int n = 1; n < 10000; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = exists(candidate);
        for (const char* c : kCompanions) taken = taken || exists(candidate + c);
        if (taken) continue;
        if (!renameNoReplace(path, candidate)) {
            if (errno == EEXIST) continue;
            err = errnoText(errno);
            return false;
        }
        for (const char* c : kCompanions) {
            const std::string from = path + c;
            if (!exists(from)) continue;
            if (renameNoReplace(from, candidate + c)) continue;
            // A journal left beside the new file could be played back into it; it must go.
            if (::unlink(from.c_str()) != 0) {
                err = "moved the file to " + candidate + " but not " + from + ": " + errnoText(errno);
                return false;
            }
        }
        aside = std::move(candidate);
        return true;
    }
    err = "every aside name is taken";
    return false;
}

Stmt prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    return Stmt(s);
}

void bindKey(sqlite3_stmt* s, std::string_view key) {
    // An empty view may have a null data pointer, which SQLite would take for NULL.
    const char* p = key.empty() ? "" : key.data();
    sqlite3_bind_text64(s, 1, p, key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

/// The statements the store runs; the keys and values go in as bound parameters.
struct Statements {
    Stmt upsert, erase, wipe, begin, commit, rollback;

    bool prepareAll(sqlite3* db) {
        upsert = prepare(db,
                         "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        erase = prepare(db, "DELETE FROM kv WHERE key = ?1");
        wipe = prepare(db, "DELETE FROM kv");
        begin = prepare(db, "BEGIN");
        commit = prepare(db, "COMMIT");
        rollback = prepare(db, "ROLLBACK");
        return upsert && erase && wipe && begin && commit && rollback;
    }
};

/// Where the fault lies when a file cannot be used: in the file (move it aside and start
/// afresh) or around it (no room, no rights, in use: moving it would not help).
enum class Fault { None, InFile, Elsewhere };

struct Attempt {
    Fault fault = Fault::None;
    std::string why;  ///< completes "store: <path> ...", e.g. "is not a database (...)"
    Db db;
    Statements stmts;
    Values values;
};

Fault faultOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_INTERRUPT:
            return Fault::Elsewhere;
        default:
            return Fault::InFile;
    }
}

Attempt fail(Attempt& a, Fault f, std::string why) {
    Attempt out;
    out.fault = f;
    out.why = std::move(why);
    a.db.reset();
    return out;
}

/// What a failed read says about the file.
std::pair<Fault, std::string> readFailure(sqlite3* db, int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
            return {Fault::InFile, "is not a database (" + dbError(db) + ")"};
        case SQLITE_CORRUPT:
            return {Fault::InFile, "is damaged (" + dbError(db) + ")"};
        default:
            return {faultOf(rc), "cannot be read (" + dbError(db) + ")"};
    }
}

Attempt fail(Attempt& a, std::pair<Fault, std::string> f) { return fail(a, f.first, std::move(f.second)); }

/// Runs a statement of no result through to the end; false (and `rc`) on failure.
bool runOnce(sqlite3* db, const char* sql, int& rc) {
    Stmt s = prepare(db, sql);
    if (!s) {
        rc = sqlite3_extended_errcode(db);
        return false;
    }
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

/// True when the file is empty (a new store) or begins with SQLite's header.
///
/// The file is read through SQLite's own file layer rather than a plain open(): closing a
/// plain descriptor would drop every lock this process holds on the file, and another store
/// open on it (a second one in the tests) would lose its locks without knowing.
bool looksLikeDatabase(const std::string& path, std::string& why) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its '\0', 16 bytes
    static constexpr int kHeaderSize = 100;
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    sqlite3_filename name = sqlite3_create_filename(path.c_str(), (path + "-journal").c_str(),
                                                    (path + "-wal").c_str(), 0, nullptr);
    auto* file = static_cast<sqlite3_file*>(sqlite3_malloc(vfs ? vfs->szOsFile : 0));
    if (!vfs || !name || !file) {
        sqlite3_free_filename(name);
        sqlite3_free(file);
        why = "cannot be opened (out of memory)";
        return false;
    }
    std::memset(file, 0, size_t(vfs->szOsFile));
    int flags = 0;
    int rc = vfs->xOpen(vfs, name, file, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &flags);
    bool ok = false;
    if (rc != SQLITE_OK) {
        why = "cannot be opened (" + std::string(sqlite3_errstr(rc)) + ")";
    } else {
        sqlite3_int64 size = 0;
        char head[kHeaderSize];
        rc = file->pMethods->xFileSize(file, &size);
        if (rc == SQLITE_OK && size == 0) {
            ok = true;
        } else if (rc == SQLITE_OK && size >= kHeaderSize) {
            rc = file->pMethods->xRead(file, head, kHeaderSize, 0);
            ok = rc == SQLITE_OK && std::memcmp(head, kMagic, sizeof kMagic) == 0;
        }
        if (!ok)
            why = rc == SQLITE_OK ? "is not a database (it does not begin with a database header)"
                                  : "cannot be read (" + std::string(sqlite3_errstr(rc)) + ")";
    }
    if (file->pMethods) file->pMethods->xClose(file);
    sqlite3_free(file);
    sqlite3_free_filename(name);
    return ok;
}

/// Opens the store at `path`, creating an empty one when there is none, and checks all of it.
Attempt tryOpen(const std::string& path) {
    Attempt a;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return fail(a, Fault::Elsewhere, "cannot be looked at (" + errnoText(errno) + ")");
        // Create it ourselves so it is owner-only from its first moment; SQLite's own
        // journal files copy the mode of the database file.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        if (fd < 0) return fail(a, Fault::Elsewhere, "cannot be created (" + errnoText(errno) + ")");
        ::fchmod(fd, kFileMode);
        ::close(fd);
    } else {
        if (!S_ISREG(st.st_mode)) return fail(a, Fault::InFile, "is not a plain file");
        tighten(path);
        // Judge the header before SQLite sees the file: SQLite would play a journal lying
        // beside it back into whatever the file is, and the damaged file and its journal are
        // to be moved aside exactly as they were found.
        std::string why;
        if (!looksLikeDatabase(path, why)) return fail(a, Fault::InFile, std::move(why));
    }
    for (const char* c : kCompanions) tighten(path + c);

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    a.db.reset(raw);
    if (!raw) return fail(a, Fault::Elsewhere, "cannot be opened (out of memory)");
    sqlite3* db = raw;
    if (rc != SQLITE_OK) return fail(a, faultOf(rc), "cannot be opened (" + dbError(db) + ")");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The file is only ever our own table: refuse the schema tricks a doctored file could try.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    // The first read also plays back a journal left by a crash.
    {
        Stmt check = prepare(db, "PRAGMA quick_check");
        if (!check) return fail(a, readFailure(db, sqlite3_extended_errcode(db)));
        std::string first;
        int rows = 0;
        while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
            if (rows++ == 0) {
                const unsigned char* t = sqlite3_column_text(check.get(), 0);
                first = t ? reinterpret_cast<const char*>(t) : "";
            }
        }
        if (rc != SQLITE_DONE) return fail(a, readFailure(db, rc));
        if (rows != 1 || first != "ok")
            return fail(a, Fault::InFile, "failed its integrity check (" + first + ")");
    }

    // Rollback journal with full syncs: see the top of this file.
    {
        Stmt mode = prepare(db, "PRAGMA journal_mode=DELETE");
        rc = mode ? sqlite3_step(mode.get()) : sqlite3_extended_errcode(db);
        if (rc != SQLITE_ROW) return fail(a, faultOf(rc), "cannot be set up (" + dbError(db) + ")");
        const unsigned char* t = sqlite3_column_text(mode.get(), 0);
        if (!t || ::strcasecmp(reinterpret_cast<const char*>(t), "delete") != 0)
            return fail(a, Fault::InFile, "refuses the rollback journal it needs");
    }
    if (!runOnce(db, "PRAGMA synchronous=FULL", rc))
        return fail(a, faultOf(rc), "cannot be set up (" + dbError(db) + ")");

    // Our one table: kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL).
    {
        Stmt find = prepare(db, "SELECT type FROM sqlite_schema WHERE name = 'kv'");
        if (!find) return fail(a, readFailure(db, sqlite3_extended_errcode(db)));
        rc = sqlite3_step(find.get());
        if (rc == SQLITE_DONE) {
            find.reset();
            if (!runOnce(db,
                         "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                         "WITHOUT ROWID",
                         rc))
                return fail(a, faultOf(rc), "has no kv table and none can be made (" + dbError(db) + ")");
        } else if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(find.get(), 0);
            if (!t || std::string_view(reinterpret_cast<const char*>(t)) != "table")
                return fail(a, Fault::InFile, "has a kv that is not a table");
        } else {
            return fail(a, readFailure(db, rc));
        }
    }
    {
        Stmt info = prepare(db, "PRAGMA table_info(kv)");
        if (!info) return fail(a, readFailure(db, sqlite3_extended_errcode(db)));
        int columns = 0;
        bool shaped = true;
        while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
            auto text = [&](int col) {
                const unsigned char* t = sqlite3_column_text(info.get(), col);
                return std::string(t ? reinterpret_cast<const char*>(t) : "");
            };
            const std::string name = text(1), type = text(2);
            const int notNull = sqlite3_column_int(info.get(), 3), pk = sqlite3_column_int(info.get(), 5);
            if (columns == 0)
                shaped = shaped && name == "key" && ::strcasecmp(type.c_str(), "TEXT") == 0 && pk == 1;
            else if (columns == 1)
                shaped = shaped && name == "value" && ::strcasecmp(type.c_str(), "INTEGER") == 0 &&
                         notNull == 1 && pk == 0;
            ++columns;
        }
        if (rc != SQLITE_DONE) return fail(a, readFailure(db, rc));
        if (columns != 2 || !shaped) return fail(a, Fault::InFile, "has a kv table of the wrong shape");
    }
    {
        Stmt all = prepare(db, "SELECT key, value FROM kv");
        if (!all) return fail(a, readFailure(db, sqlite3_extended_errcode(db)));
        while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
            sqlite3_stmt* s = all.get();
            // Ask the types first: reading a column as text or number converts it.
            if (sqlite3_column_type(s, 0) != SQLITE_TEXT)
                return fail(a, Fault::InFile, "holds a key that is not text");
            const bool whole = sqlite3_column_type(s, 1) == SQLITE_INTEGER;
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            std::string key(k ? k : "", size_t(sqlite3_column_bytes(s, 0)));
            sqlite3_int64 v = sqlite3_column_int64(s, 1);
            if (!whole || v < INT_MIN || v > INT_MAX)
                return fail(a, Fault::InFile, "holds a value for \"" + key + "\" that is not a whole number");
            a.values.emplace(std::move(key), int(v));
        }
        if (rc != SQLITE_DONE) return fail(a, readFailure(db, rc));
    }
    if (!a.stmts.prepareAll(db)) return fail(a, Fault::InFile, "cannot be written (" + dbError(db) + ")");
    return a;
}

class SqliteStore final : public Store {
public:
    SqliteStore(Attempt&& a, std::string path, Log& log)
        : db_(std::move(a.db)), s_(std::move(a.stmts)), values_(std::move(a.values)),
          path_(std::move(path)), log_(log) {}

    ~SqliteStore() override {
        // A group still open when the store goes holds what the game last asked for: keep it.
        if (depth_ > 0) {
            depth_ = 1;
            commitGroup();
        }
    }

    int get(std::string_view key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    bool has(std::string_view key) const override { return values_.find(key) != values_.end(); }

    void set(std::string_view key, int value) override {
        auto it = values_.find(key);
        if (it != values_.end() && it->second == value) return;  // spare the disk a no-op commit
        if (it == values_.end())
            values_.emplace(std::string(key), value);
        else
            it->second = value;
        if (!healthy_) return;
        sqlite3_stmt* s = s_.upsert.get();
        bindKey(s, key);
        sqlite3_bind_int(s, 2, value);
        run(s);
    }

    void remove(std::string_view key) override {
        auto it = values_.find(key);
        if (it == values_.end()) return;
        values_.erase(it);
        if (!healthy_) return;
        bindKey(s_.erase.get(), key);
        run(s_.erase.get());
    }

    void clear() override {
        if (values_.empty()) return;
        values_.clear();
        if (healthy_) run(s_.wipe.get());
    }

    std::vector<std::string> keys() const override {
        std::vector<std::string> out;
        out.reserve(values_.size());
        for (const auto& [k, v] : values_) out.push_back(k);
        return out;
    }

    // Groups are meant not to nest; if one is opened inside another anyway, the inner one
    // simply becomes part of the outer, which commits at its end.
    void beginGroup() override {
        if (depth_++ == 0 && healthy_) run(s_.begin.get());
    }

    void commitGroup() override {
        if (depth_ == 0) return;
        if (--depth_ == 0 && healthy_) run(s_.commit.get());
    }

    bool healthy() const override { return healthy_; }

private:
    void run(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) {
            sqlite3_reset(s);
            return;
        }
        const std::string why = dbError(db_.get());
        sqlite3_reset(s);
        broken(why);
    }

    // After the first failure the file is left exactly as it was before it: an open group is
    // rolled back and nothing more is written, so the file still holds a state the game really
    // had. The map goes on holding what the game asks for, and the game plays on.
    void broken(const std::string& why) {
        healthy_ = false;
        if (!sqlite3_get_autocommit(db_.get())) {
            sqlite3_step(s_.rollback.get());
            sqlite3_reset(s_.rollback.get());
        }
        log_.error("store: writing to " + path_ + " failed (" + why +
                   "); the game plays on, but progress from here on is not saved");
    }

    Db db_;  // declared first, closed last
    Statements s_;
    Values values_;
    std::string path_;
    Log& log_;
    int depth_ = 0;
    bool healthy_ = true;
};

std::string stripTrailingSlashes(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    if (s == "/") s.clear();  // so that "/" + "/seven-pieces" does not double the slash
    return s;
}

std::string homeDir() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    struct passwd pw;
    struct passwd* found = nullptr;
    char buf[4096];
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    return ".";
}

}  // namespace

std::unique_ptr<Store> openStore(const std::string& dir, Log& log) {
    std::string err;
    if (!makeDirs(dir, err)) {
        log.error("store: cannot make the data directory " + dir + " (" + err +
                  "); the game plays on, but progress is not saved");
        return makeMemoryStore();
    }
    const std::string path = joinPath(dir, kFileName);

    Attempt a = tryOpen(path);
    if (a.fault == Fault::None) return std::make_unique<SqliteStore>(std::move(a), path, log);
    if (a.fault == Fault::Elsewhere) {
        log.error("store: " + path + " " + a.why + "; the game plays on, but progress is not saved");
        return makeMemoryStore();
    }

    std::string aside;
    if (!moveAside(path, aside, err)) {
        log.error("store: " + path + " " + a.why + " and cannot be moved aside (" + err +
                  "); the game plays on, but progress is not saved");
        return makeMemoryStore();
    }
    Attempt fresh = tryOpen(path);
    if (fresh.fault != Fault::None) {
        log.error("store: " + path + " " + a.why + "; moved it to " + aside +
                  ", but a new store cannot be started either (" + fresh.why +
                  "); the game plays on, but progress is not saved");
        return makeMemoryStore();
    }
    log.error("store: " + path + " " + a.why + "; moved it to " + aside + " and started an empty store");
    return std::make_unique<SqliteStore>(std::move(fresh), path, log);
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and is ignored, as for every other program.
    if (xdg && xdg[0] == '/') return stripTrailingSlashes(xdg) + "/seven-pieces";
    return stripTrailingSlashes(homeDir()) + "/.local/share/seven-pieces";
}

}  // namespace engine
