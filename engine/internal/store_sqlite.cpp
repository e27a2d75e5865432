// The player's progress on disk: one SQLite file, store.sqlite, in the data folder.
//
// Every value is also kept in a map in memory. Reads come from the map, so they are cheap, see
// the writes of an open group at once, and stay right when the disk stops taking writes. Each
// write goes to the map first and then to SQLite.
//
// Crash safety. The file uses SQLite's rollback journal (journal_mode=DELETE) with
// synchronous=FULL. Before a transaction changes a page of store.sqlite, SQLite copies the old
// page into store.sqlite-journal and syncs it; deleting the journal is the moment of commit. A
// game killed mid-group leaves a "hot" journal behind, and the next open plays it back, so the
// file holds either every value of the group or none of them. FULL syncs the journal before
// the database is touched and the database before the journal goes, which keeps that promise
// across a power cut as well as a killed process. (A scratch folder's store, removed when its
// run ends, is never synced: nothing reads it after a power cut, and a killed process still
// leaves the journal that undoes its open group, since the system holds the writes.) We chose this over WAL
// because at rest the store is then a single file: no -wal and -shm files to keep owner-only and to move
// aside together, and no shared memory. Commits cost a few fsyncs, which the game's rare writes (a puzzle
// solved, a scene left) can afford.
//
// Damage. Only a file that was opened and found damaged is set aside: one that is not a
// database, fails integrity_check, or holds anything besides our table and its key's index (a
// trigger, a view, another table, an index of its own). It is renamed to
// store.sqlite.damaged-YYYYmmdd-HHMMSS (a -2, -3, ... is added rather than replace an older
// one), its -journal/-wal/-shm go with it, and a new empty store takes its place. A file that
// cannot be opened, read or locked (another program holds it, no rights, a link in its place)
// is left exactly where it is, and the game plays on with a store in memory. A single value
// that is not a whole number the game stores is taken as that key being absent.
//
// Waiting saves. A write that fails (the file is locked, the disk is full) does not end saving:
// the file is left as it last was (an open group is rolled back), the map keeps the newest
// story, and the next save point writes the whole map in one transaction; so does closing the
// store when the game quits. The log says once that a save is waiting and once that it landed,
// or, at quit, that the newest story could not be kept and where it was to go.
//
// A file taken from under the game. Before each save the store looks at its path: a store file
// removed or renamed over while the game runs is noticed there, and the story is written whole
// into a new file at the same path (its old handle would only write into a file no one reads).
//
// One copy at a time. The store holds the data folder's lock (FolderLock) while it is open and
// confirms it before each save; a copy that cannot take it, or that finds its lock file removed
// and taken by another copy or replaced, plays on in memory and never touches the file again.
//
// In the browser the folder is Emscripten's IndexedDB file system: the same file in memory,
// read from the browser's storage before the game starts and copied back after every save
// (store_sync.h). There the page decides who is alone on the folder: a second tab of the game,
// and a browser that keeps nothing, play on in memory.
//
// Index of this file:
//   [SECTION] Names, waits and small helpers: errors, paths, setting a file aside
//   [SECTION] Statements, and what a failure says of the file
//   [SECTION] The checks of an open, in order
//   [SECTION] The file's identity, and opening it with every check
//   [SECTION] The store: reads from the map, writes, waiting saves
//   [SECTION] Opening the store in a data folder
#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/internal/data_folder.h"
#include "engine/internal/store_sync.h"
#include "engine/internal/stores.h"
#include "engine/log.h"

namespace engine {

namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] Names, waits and small helpers: errors, paths, setting a file aside
//--------------------------------------------------------------------------------------------------

using Values = std::map<std::string, int, std::less<>>;

constexpr const char* kFileName = "store.sqlite";
// Files SQLite may keep beside the database; they belong to it and travel with it.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};
constexpr mode_t kFileMode = 0600;
// How long one statement waits for another program's lock before it gives up for now.
constexpr int kBusyTimeoutMs = 2000;
// At start-up a locked file is tried again for this long before the game plays on without it.
constexpr int kStartupWaitMs = 15000;
constexpr int kRetryPauseMs = 100;

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

std::string errnoText(int e) {
    return std::generic_category().message(e);
}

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

/// Owner read/write only, whatever the umask was when the file appeared.
void tighten(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) != kFileMode)
        ::chmod(path.c_str(), kFileMode);  // may fail on a file of another user; SQLite will say
}

/// Renames `from` to `to` without ever replacing a file already at `to`.
bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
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

//--------------------------------------------------------------------------------------------------
// [SECTION] Statements, and what a failure says of the file
//--------------------------------------------------------------------------------------------------

/// The statements the store runs; the keys and values go in as bound parameters.
struct Statements {
    Stmt upsert, erase, wipe, begin, beginNow, commit, rollback;

    bool prepareAll(sqlite3* db) {
        upsert = prepare(db,
                         "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        erase = prepare(db, "DELETE FROM kv WHERE key = ?1");
        wipe = prepare(db, "DELETE FROM kv");
        begin = prepare(db, "BEGIN");
        beginNow = prepare(db, "BEGIN IMMEDIATE");
        commit = prepare(db, "COMMIT");
        rollback = prepare(db, "ROLLBACK");
        return upsert && erase && wipe && begin && beginNow && commit && rollback;
    }
};

/// Where the fault lies when a file cannot be used: in the file (move it aside and start
/// afresh), a lock another program holds for now (wait a little), or around it (no room, no
/// rights: leave the file alone).
enum class Fault { None, InFile, Busy, Elsewhere };

Fault faultOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return Fault::None;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return Fault::InFile;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Fault::Busy;
        default:
            return Fault::Elsewhere;
    }
}

/// What a failed step says about the file, and the words that complete "store: <path> ...".
struct Failure {
    Fault fault = Fault::None;
    std::string why;
};

Failure readFailure(sqlite3* db, int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
            return {Fault::InFile, "is not a database (" + dbError(db) + ")"};
        case SQLITE_CORRUPT:
            return {Fault::InFile, "is damaged (" + dbError(db) + ")"};
        default:
            return {faultOf(rc), "cannot be read (" + dbError(db) + ")"};
    }
}

/// Everything an open gathers on its way; each check adds to it or says why it stops.
struct Opening {
    std::string path;
    Db db;
    Statements stmts;
    Values values;
    std::vector<std::string> dropped;  ///< keys whose values the game cannot take
    bool synced = true;                ///< false: a scratch folder's store, never synced
};

using Check = Failure (*)(Opening&);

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

std::string columnText(sqlite3_stmt* s, int col) {
    const unsigned char* t = sqlite3_column_text(s, col);
    return std::string(t ? reinterpret_cast<const char*>(t) : "", size_t(sqlite3_column_bytes(s, col)));
}

/// A key as the log shows it: quoted, with control bytes written as \xNN.
std::string shownKey(const std::string& key) {
    std::string out = "\"";
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

/// True when the file is empty (a new store) or begins with SQLite's header.
///
/// The file is read through SQLite's own file layer rather than a plain open(): closing a
/// plain descriptor would drop every lock this process holds on the file, and another store
/// open on it would lose its locks without knowing.
Failure checkHeader(const std::string& path) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its '\0', 16 bytes
    static constexpr int kHeaderSize = 100;
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    sqlite3_filename name = sqlite3_create_filename(path.c_str(), (path + "-journal").c_str(),
                                                    (path + "-wal").c_str(), 0, nullptr);
    auto* file = static_cast<sqlite3_file*>(sqlite3_malloc(vfs ? vfs->szOsFile : 0));
    if (!vfs || !name || !file) {
        sqlite3_free_filename(name);
        sqlite3_free(file);
        return {Fault::Elsewhere, "cannot be opened (out of memory)"};
    }
    std::memset(file, 0, size_t(vfs->szOsFile));
    int flags = 0;
    int rc = vfs->xOpen(vfs, name, file, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &flags);
    Failure out;
    if (rc != SQLITE_OK) {
        out = {Fault::Elsewhere, "cannot be opened (" + std::string(sqlite3_errstr(rc)) + ")"};
    } else {
        sqlite3_int64 size = 0;
        char head[kHeaderSize];
        rc = file->pMethods->xFileSize(file, &size);
        if (rc == SQLITE_OK && size > 0) {
            if (size < kHeaderSize)
                out = {Fault::InFile, "is not a database (it is too short to be one)"};
            else if ((rc = file->pMethods->xRead(file, head, kHeaderSize, 0)) != SQLITE_OK)
                out = {Fault::Elsewhere, "cannot be read (" + std::string(sqlite3_errstr(rc)) + ")"};
            else if (std::memcmp(head, kMagic, sizeof kMagic) != 0)
                out = {Fault::InFile, "is not a database (it does not begin with a database header)"};
        } else if (rc != SQLITE_OK) {
            out = {Fault::Elsewhere, "cannot be read (" + std::string(sqlite3_errstr(rc)) + ")"};
        }
    }
    if (file->pMethods) file->pMethods->xClose(file);
    sqlite3_free(file);
    sqlite3_free_filename(name);
    return out;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The checks of an open, in order
//--------------------------------------------------------------------------------------------------

/// The file is there (or is made, owner-only from its first moment) and looks like ours.
Failure lookAtTheFile(Opening& o) {
    struct stat st;
    if (::lstat(o.path.c_str(), &st) != 0) {
        if (errno != ENOENT) return {Fault::Elsewhere, "cannot be looked at (" + errnoText(errno) + ")"};
        // SQLite's own journal files copy the mode of the database file.
        int fd = ::open(o.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        if (fd >= 0) {
            ::fchmod(fd, kFileMode);
            ::close(fd);
            return {};
        }
        // Made by someone else a moment ago: look at theirs as at any file that was there.
        if (errno != EEXIST || ::lstat(o.path.c_str(), &st) != 0)
            return {Fault::Elsewhere, "cannot be created (" + errnoText(errno) + ")"};
    }
    // A folder in the file's place holds nothing of ours: set it aside, contents and all. A link
    // or anything else is someone's on purpose: never follow it, never move it.
    if (S_ISDIR(st.st_mode)) return {Fault::InFile, "is a folder, not a file"};
    if (!S_ISREG(st.st_mode))
        return {Fault::Elsewhere, "is not a plain file (a link or a device); it is left as it is"};
    tighten(o.path);
    for (const char* c : kCompanions) tighten(o.path + c);
    // Judge the header before SQLite sees the file: SQLite would play a journal lying beside it
    // back into whatever the file is, and a damaged file and its journal are to be set aside
    // exactly as they were found.
    return checkHeader(o.path);
}

Failure openWithSqlite(Opening& o) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(o.path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    o.db.reset(raw);
    if (!raw) return {Fault::Elsewhere, "cannot be opened (out of memory)"};
    if (rc != SQLITE_OK)
        return {faultOf(rc) == Fault::Busy ? Fault::Busy : Fault::Elsewhere,
                "cannot be opened (" + dbError(raw) + ")"};
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // The file is only ever our own table: refuse the schema tricks a doctored file could try.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    return {};
}

/// The first read also plays back a journal left by a crash. The full check, not quick_check:
/// only it compares the key index with the table, and a file whose index misses a row gives
/// that key's old value on reading while a save adds a second row the next start does not read.
/// The store is a handful of rows, so the full check costs nothing to speak of.
Failure checkIntegrity(Opening& o) {
    sqlite3* db = o.db.get();
    Stmt check = prepare(db, "PRAGMA integrity_check");
    if (!check) return readFailure(db, sqlite3_extended_errcode(db));
    std::string first;
    int rows = 0, rc;
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW)
        if (rows++ == 0) first = columnText(check.get(), 0);
    if (rc != SQLITE_DONE) return readFailure(db, rc);
    if (rows != 1 || first != "ok") return {Fault::InFile, "failed its integrity check (" + first + ")"};
    return {};
}

/// Rollback journal with full syncs: see the top of this file. A file that cannot switch is
/// held by someone else (a WAL file another program has open); it is not ours to move.
Failure useRollbackJournal(Opening& o) {
    sqlite3* db = o.db.get();
    Stmt mode = prepare(db, "PRAGMA journal_mode=DELETE");
    int rc = mode ? sqlite3_step(mode.get()) : sqlite3_extended_errcode(db);
    if (rc != SQLITE_ROW)
        return {faultOf(rc) == Fault::InFile ? Fault::InFile : faultOf(rc),
                "cannot be set up (" + dbError(db) + ")"};
    if (::strcasecmp(columnText(mode.get(), 0).c_str(), "delete") != 0)
        return {Fault::Elsewhere, "keeps another journal and cannot be switched to the one it needs"};
    mode.reset();
    if (!runOnce(db, o.synced ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF", rc))
        return {faultOf(rc), "cannot be set up (" + dbError(db) + ")"};
    return {};
}

/// Our one table: kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL). A new file gets it in one
/// transaction and only if it is not there yet, so that two programs making it at once cannot
/// clash. A file that has it already is only read here: it may be read-only.
Failure makeOurTable(Opening& o) {
    sqlite3* db = o.db.get();
    {
        Stmt find = prepare(db, "SELECT 1 FROM sqlite_schema WHERE name = 'kv'");
        if (!find) return readFailure(db, sqlite3_extended_errcode(db));
        int rc = sqlite3_step(find.get());
        if (rc == SQLITE_ROW) return {};  // whether it is ours is the next check's question
        if (rc != SQLITE_DONE) return readFailure(db, rc);
    }
    int rc;
    if (!runOnce(db, "BEGIN IMMEDIATE", rc)) return readFailure(db, rc);
    const bool made =
        runOnce(db,
                "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                "WITHOUT ROWID",
                rc) &&
        runOnce(db, "COMMIT", rc);
    if (made) return {};
    Failure f = readFailure(db, rc);
    f.why = "has no kv table and none can be made (" + dbError(db) + ")";
    int ignored;
    runOnce(db, "ROLLBACK", ignored);
    return f;
}

/// Nothing in the file but our table and the index SQLite keeps for its key: a trigger, a view or
/// a table of someone else's would run or grow with every save (a trigger that empties kv after
/// each insert makes every save land in an empty file). A file that holds more is not ours.
Failure checkSchemaIsOurs(Opening& o) {
    sqlite3* db = o.db.get();
    Stmt all = prepare(db, "SELECT type, name, tbl_name, sql IS NULL FROM sqlite_schema");
    if (!all) return readFailure(db, sqlite3_extended_errcode(db));
    int rc;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
        const std::string type = columnText(all.get(), 0), name = columnText(all.get(), 1),
                          table = columnText(all.get(), 2);
        const bool automatic = sqlite3_column_int(all.get(), 3) != 0;
        if (type == "table" && name == "kv") continue;
        // A kv made with rowids (by hand, or by another tool) keeps its key in an index of SQLite's own.
        if (type == "index" && table == "kv" && automatic && name.rfind("sqlite_autoindex_kv_", 0) == 0)
            continue;
        return {Fault::InFile, "holds a " + type + " " + shownKey(name) + " besides the story's table"};
    }
    if (rc != SQLITE_DONE) return readFailure(db, rc);
    return {};
}

Failure checkTableShape(Opening& o) {
    sqlite3* db = o.db.get();
    Stmt find = prepare(db, "SELECT type FROM sqlite_schema WHERE name = 'kv'");
    if (!find) return readFailure(db, sqlite3_extended_errcode(db));
    int rc = sqlite3_step(find.get());
    if (rc != SQLITE_ROW)
        return rc == SQLITE_DONE ? Failure{Fault::InFile, "has no kv table"} : readFailure(db, rc);
    if (columnText(find.get(), 0) != "table") return {Fault::InFile, "has a kv that is not a table"};
    find.reset();

    Stmt info = prepare(db, "PRAGMA table_info(kv)");
    if (!info) return readFailure(db, sqlite3_extended_errcode(db));
    int columns = 0;
    bool shaped = true;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        const std::string name = columnText(info.get(), 1), type = columnText(info.get(), 2);
        const int notNull = sqlite3_column_int(info.get(), 3), pk = sqlite3_column_int(info.get(), 5);
        if (columns == 0)
            shaped = shaped && name == "key" && ::strcasecmp(type.c_str(), "TEXT") == 0 && pk == 1;
        else if (columns == 1)
            shaped = shaped && name == "value" && ::strcasecmp(type.c_str(), "INTEGER") == 0 &&
                     notNull == 1 && pk == 0;
        ++columns;
    }
    if (rc != SQLITE_DONE) return readFailure(db, rc);
    if (columns != 2 || !shaped) return {Fault::InFile, "has a kv table of the wrong shape"};
    return {};
}

/// Every row into the map. A row the game could never have written (a key that is not text, a
/// value that is not a whole number of the game's range) counts as absent: one bad value does
/// not cost the player the rest of the story.
Failure readValues(Opening& o) {
    sqlite3* db = o.db.get();
    Stmt all = prepare(db, "SELECT key, value FROM kv");
    if (!all) return readFailure(db, sqlite3_extended_errcode(db));
    int rc;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = all.get();
        // Ask the types first: reading a column as text or number converts it.
        const bool textKey = sqlite3_column_type(s, 0) == SQLITE_TEXT;
        const bool whole = sqlite3_column_type(s, 1) == SQLITE_INTEGER;
        std::string key = columnText(s, 0);
        const sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (!textKey || !whole || v < INT_MIN || v > INT_MAX) {
            o.dropped.push_back(std::move(key));
            continue;
        }
        o.values.emplace(std::move(key), int(v));
    }
    if (rc != SQLITE_DONE) return readFailure(db, rc);
    return {};
}

Failure prepareStatements(Opening& o) {
    if (o.stmts.prepareAll(o.db.get())) return {};
    return {Fault::Elsewhere, "cannot be written (" + dbError(o.db.get()) + ")"};
}

constexpr Check kChecks[] = {lookAtTheFile,      openWithSqlite,    checkIntegrity,
                             useRollbackJournal, checkSchemaIsOurs, makeOurTable,
                             checkTableShape,    readValues,        prepareStatements};

/// Opens the store at `path`, creating an empty one when there is none, and checks all of it.
Failure tryOpen(Opening& o) {
    for (Check check : kChecks) {
        Failure f = check(o);
        if (f.fault != Fault::None) {
            o.db.reset();
            o.values.clear();
            o.dropped.clear();
            return f;
        }
    }
    return {};
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The file's identity, and opening it with every check
//--------------------------------------------------------------------------------------------------

/// The file's identity when it was opened, to tell at a save point whether the path still leads
/// to it.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
};

/// Why the file at `path` is no longer the one opened as `id`, or empty while it is.
std::string goneFrom(const std::string& path, const FileId& id) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "was removed while the game ran"
                               : "cannot be looked at (" + errnoText(errno) + ")";
    if (st.st_dev != id.dev || st.st_ino != id.ino) return "was replaced by another file while the game ran";
    return {};
}

FileId idOf(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {st.st_dev, st.st_ino};
}

/// The outcome of opening the file at a path with every check, setting aside a damaged one.
struct Opened {
    bool ok = false;
    std::string said;        ///< what the log is to say: the damage set aside, or why it cannot be used
    bool untouched = false;  ///< not used, and left exactly as it was found
};

/// Opens the store file at `o.path` as `shown`, waiting up to `waitMs` for another program's
/// lock. A file found damaged is moved aside and an empty store started in its place.
Opened openFile(Opening& o, const std::string& shown, int waitMs, Log& log) {
    const std::string path = o.path;
    Failure f = tryOpen(o);
    // Another program holding the file for a moment (a backup, a database shell) delays the
    // reading of the saved story, within a bound; it never hides it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    if (f.fault == Fault::Busy && waitMs > 0) {
        log.error("store: " + shown + " is held by another program; waiting for it to read the saved story");
        while (f.fault == Fault::Busy && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
            o = Opening{};
            o.path = path;
            f = tryOpen(o);
        }
    }
    if (f.fault == Fault::None) {
        if (!o.dropped.empty()) {
            std::string keys;
            for (const std::string& k : o.dropped) keys += (keys.empty() ? "" : ", ") + shownKey(k);
            log.error("store: " + shown + " holds values the game never stores, taken as absent: " + keys);
        }
        return {true, {}};
    }
    if (f.fault != Fault::InFile) return {false, shown + " " + f.why, true};

    std::string aside, err;
    if (!moveAside(path, aside, err))
        return {false, shown + " " + f.why + " and cannot be moved aside (" + err + ")"};
    o = Opening{};
    o.path = path;
    Failure again = tryOpen(o);
    if (again.fault != Fault::None)
        return {false, shown + " " + f.why + "; moved it to " + aside +
                           ", but a new store cannot be started either (" + again.why + ")"};
    return {true, shown + " " + f.why + "; moved it to " + aside + " and started an empty store"};
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The store: reads from the map, writes, waiting saves
//--------------------------------------------------------------------------------------------------

class SqliteStore final : public Store {
public:
    SqliteStore(Opening&& o, std::string shownPath, std::unique_ptr<FolderLock> lock, Log& log)
        : lock_(std::move(lock)),
          db_(std::move(o.db)),
          s_(std::move(o.stmts)),
          values_(std::move(o.values)),
          path_(std::move(shownPath)),
          realPath_(o.path),
          id_(idOf(realPath_)),
          synced_(o.synced),
          log_(log) {}

    ~SqliteStore() override {
        // A group still open when the store goes holds what the game last asked for: keep it.
        if (depth_ > 0) {
            depth_ = 1;
            commitGroup();
        } else if (waiting_ && fileStillOurs()) {
            writeEverything();  // the game is quitting: one more try for the waiting save
        }
        if (waiting_ && !detached_)
            log_.error("store: the newest story could not be kept: it was to be written to " + path_ + " (" +
                       lastError_ + "); the file holds the story of the last save that was written");
    }

    int get(std::string_view key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    bool has(std::string_view key) const override { return values_.find(key) != values_.end(); }

    void set(std::string_view key, int value) override {
        auto it = values_.find(key);
        // Outside a group an unchanged value spares the disk a commit; inside one every value is
        // written, so that the file holds the whole group whatever was done to it since.
        if (it != values_.end() && it->second == value && depth_ == 0) return;
        if (it == values_.end())
            values_.emplace(std::string(key), value);
        else
            it->second = value;
        write([&] {
            sqlite3_stmt* s = s_.upsert.get();
            bindKey(s, key);
            sqlite3_bind_int(s, 2, value);
            return run(s);
        });
    }

    void remove(std::string_view key) override {
        auto it = values_.find(key);
        if (it == values_.end() && depth_ == 0) return;
        if (it != values_.end()) values_.erase(it);
        write([&] {
            bindKey(s_.erase.get(), key);
            return run(s_.erase.get());
        });
    }

    void clear() override {
        if (values_.empty() && depth_ == 0) return;
        values_.clear();
        write([&] { return run(s_.wipe.get()); });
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
        if (depth_++ > 0) return;
        if (!fileStillOurs()) return;  // the end of the group writes everything, if it may
        if (waiting_) return;          // a waiting save writes everything at the end instead
        if (!run(s_.begin.get())) startWaiting();
    }

    void commitGroup() override {
        if (depth_ == 0 || --depth_ > 0) return;
        // A group whose own write just failed has already waited for the lock once: trying
        // again at once would only double the stall. The next save point writes it.
        if (waiting_ && !failedInGroup_) {
            if (!detached_ && db_) writeEverything();
        } else if (!waiting_ && !run(s_.commit.get())) {
            startWaiting();
        }
        failedInGroup_ = false;
    }

    bool healthy() const override { return !waiting_; }

private:
    /// One change: written at once while the file keeps up; while a save waits, the end of the
    /// group (or this change itself, outside a group) writes the whole map instead.
    template <class Change>
    void write(Change&& change) {
        if (depth_ == 0 && !fileStillOurs()) return;
        if (waiting_) {
            if (depth_ == 0 && !detached_ && db_) writeEverything();
            return;
        }
        if (!change()) startWaiting();
    }

    /// Looked at before each save: the folder is still ours alone and the path still leads to the
    /// file that was opened. A lock file removed or replaced under the game that cannot be locked
    /// again stops all writing for good (another copy may be writing now). A store file removed or
    /// replaced is opened again at its path (made new where there is none) and the whole story is
    /// written into it. False while nothing may be written.
    bool fileStillOurs() {
        if (detached_) return false;
        if (!lock_->confirm()) {
            detached_ = true;
            waiting_ = true;
            s_ = Statements{};
            db_.reset();
            log_.error("store: the lock file " + lock_->path() + " is no longer the one this copy holds (" +
                       lock_->reason() +
                       "), so it cannot tell whether another copy of the game is using the folder; it plays "
                       "on without saving and leaves the saved story alone");
            return false;
        }
        if (db_) gone_ = goneFrom(realPath_, id_);
        const std::string why = gone_;
        if (why.empty()) return true;
        // The old file is gone from its path: its handle writes nowhere anyone will read.
        s_ = Statements{};
        db_.reset();
        Opening o;
        o.path = realPath_;
        o.synced = synced_;
        Opened opened = openFile(o, path_, 0, log_);
        if (!opened.ok) {
            lastError_ = "it " + why + ", and " + opened.said;
            waiting_ = true;
            if (!waitLogged_) {
                waitLogged_ = true;
                log_.error("store: " + path_ + " " + why + ", and a new one cannot be made there (" +
                           opened.said +
                           "); the game plays on and tries again at the next save point and when it quits");
            }
            return false;
        }
        if (!opened.said.empty()) log_.error("store: " + opened.said);
        db_ = std::move(o.db);
        s_ = std::move(o.stmts);
        id_ = idOf(realPath_);
        gone_.clear();
        // What the new file holds is not the story the game plays: the whole map goes into it.
        waiting_ = true;
        failedInGroup_ = false;
        waitLogged_ = true;  // this line says it; the write that lands says the rest
        lastError_ = "it " + why;
        log_.error("store: " + path_ + " " + why + "; the story is written to a new file there");
        return true;
    }

    bool run(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) lastError_ = writeError(rc);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }

    /// SQLite's words for a failed write, or the real cause where they would mislead: a file
    /// removed or renamed over under an open handle reads as "a readonly database".
    std::string writeError(int rc) const {
        if (rc == SQLITE_READONLY_DBMOVED) return "the file was removed or replaced while the game ran";
        return dbError(db_.get());
    }

    void rollbackIfOpen() {
        if (db_ && !sqlite3_get_autocommit(db_.get())) run(s_.rollback.get());
    }

    // A failed write leaves the file as it was before it: an open group is rolled back, so the
    // file still holds a state the game really had. The map goes on holding what the game asks
    // for, and the next save point (or quitting) writes it whole.
    void startWaiting() {
        rollbackIfOpen();
        waiting_ = true;
        failedInGroup_ = depth_ > 0;
        if (waitLogged_) return;
        waitLogged_ = true;
        log_.error("store: writing to " + path_ + " failed (" + lastError_ +
                   "); the game plays on and keeps the newest story to write at the next save point "
                   "or when it quits");
    }

    /// The whole map in one transaction, in place of whatever the file holds.
    void writeEverything() {
        bool ok = run(s_.beginNow.get()) && run(s_.wipe.get());
        for (auto it = values_.begin(); ok && it != values_.end(); ++it) {
            bindKey(s_.upsert.get(), it->first);
            sqlite3_bind_int(s_.upsert.get(), 2, it->second);
            ok = run(s_.upsert.get());
        }
        ok = ok && run(s_.commit.get());
        if (!ok) {
            rollbackIfOpen();
            return;  // still waiting; said once already
        }
        waiting_ = false;
        waitLogged_ = false;
        log_.error("store: the waiting save is now written to " + path_);
    }

    std::unique_ptr<FolderLock> lock_;  // declared first, let go last
    Db db_;                             // null once the file is given up
    Statements s_;
    Values values_;
    std::string path_;      // as the player gave it, for messages
    std::string realPath_;  // with no link left in it, for SQLite and the checks
    FileId id_;             // the file opened at realPath_
    bool synced_;           // the file is synced (not a scratch folder's)
    std::string gone_;      // how that file left its path, until a new one is open there
    Log& log_;
    std::string lastError_;
    int depth_ = 0;
    bool waiting_ = false;        // the file is behind the map; the next save point writes it all
    bool waitLogged_ = false;     // the log has said so for this stretch of waiting
    bool failedInGroup_ = false;  // the open group's own write failed
    bool detached_ = false;       // the folder may have another writer now: never write again
};

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Opening the store in a data folder
//--------------------------------------------------------------------------------------------------

std::unique_ptr<Store> openStore(const std::string& dir, Log& log, StoreDurability durability) {
    // In the browser the page has read the saved story into the folder before the game began,
    // or found that it must not: another tab of the game holds it, or the browser keeps nothing.
    // The page tells the player; the log says it too.
    const BrowserFolder browser = browserFolder(dir);
    if (browser == BrowserFolder::OtherTab) {
        log.error(
            "store: the game is open in another tab of this browser; this one plays on without saving "
            "and leaves the saved story alone");
        return makeMemoryStore();
    }
    if (browser == BrowserFolder::Refused) {
        log.error(
            "store: this browser keeps no saved story for the game (private mode, storage off or "
            "full); the game plays on, but progress is not saved");
        return makeMemoryStore();
    }
    std::string err;
    if (!makeDataDir(dir, err)) {
        log.error("store: cannot make the data folder " + dir + " (" + err +
                  "); the game plays on, but progress is not saved");
        return makeMemoryStore();
    }
    // Messages name the folder the player gave; SQLite gets the path with no link left in it.
    const std::string shown = joinPath(dir, kFileName);
    const std::string real = realDir(dir);

    // Only a copy that holds the folder's lock may touch the file: one that cannot tell whether it
    // is alone on the folder plays on in memory, as a second copy does.
    auto lock = std::make_unique<FolderLock>(real);
    if (lock->state() == FolderLock::State::TakenByOther) {
        log.error("store: another copy of the game is using " + dir +
                  "; this one plays on without saving and leaves the saved story alone");
        return makeMemoryStore();
    }
    if (lock->state() != FolderLock::State::Held) {
        log.error("store: the lock file " + joinPath(dir, "store.lock") + " cannot be taken (" +
                  lock->reason() + "), so this copy cannot tell whether another copy of the game is using " +
                  dir + "; it plays on without saving and leaves the saved story alone");
        return makeMemoryStore();
    }

    Opening o;
    o.path = joinPath(real, kFileName);
    o.synced = durability == StoreDurability::Synced;
    Opened opened = openFile(o, shown, kStartupWaitMs, log);
    if (!opened.ok) {
        log.error("store: " + opened.said +
                  (opened.untouched
                       ? "; the game plays on without it, leaves it untouched, and does not save this time"
                       : "; the game plays on, but progress is not saved"));
        return makeMemoryStore();
    }
    if (!opened.said.empty()) log.error("store: " + opened.said);
    auto store = std::make_unique<SqliteStore>(std::move(o), shown, std::move(lock), log);
    // The file is in memory there: each save is copied into the browser's storage.
    if (browser == BrowserFolder::Ours) return makeSyncedStore(std::move(store), makeBrowserSync(), log);
    return store;
}

}  // namespace engine
