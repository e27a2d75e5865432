#include "engine/internal/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include "engine/internal/store_sync.h"
#endif

namespace engine {

namespace {

constexpr mode_t kDirMode = 0700;
constexpr mode_t kFileMode = 0600;
constexpr const char* kLockName = "store.lock";

std::string errnoText(int e) {
    return std::generic_category().message(e);
}

std::string stripTrailingSlashes(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    if (s == "/") s.clear();  // so that "/" + "/seven-pieces" does not double the slash
    return s;
}

// A non-empty HOME wins, then the password database's entry for the user; the last resort "."
// makes the resulting paths relative to the working directory.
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

std::string defaultDataDir() {
#ifdef __EMSCRIPTEN__
    // In a browser page, the folder the page keeps in the browser's storage.
    if (std::string page = browserDataDir(); !page.empty()) return page;
#endif
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and is ignored, as for every other program.
    if (xdg && xdg[0] == '/') return stripTrailingSlashes(xdg) + "/seven-pieces";
    return stripTrailingSlashes(homeDir()) + "/.local/share/seven-pieces";
}

std::string defaultCacheDir() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return stripTrailingSlashes(xdg) + "/seven-pieces";
    return stripTrailingSlashes(homeDir()) + "/.cache/seven-pieces";
}

// Creates each prefix in turn: "/a/b" gives "" (skipped), "/a", then "/a/b". Folders already there
// keep their mode. EEXIST also covers a plain file, so the final stat decides whether `dir` really
// is a folder.
bool makeDataDir(const std::string& dir, std::string& err) {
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
    // stat, not lstat: a link to a folder is a folder.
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

std::string realDir(const std::string& dir) {
    if (dir.empty()) return dir;
    char* real = ::realpath(dir.c_str(), nullptr);
    if (!real) return dir;
    std::string out(real);
    std::free(real);
    return out;
}

namespace {
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
}  // namespace

FolderLock::FolderLock(const std::string& dir)
    : path_((dir.empty() || dir.back() == '/' ? dir : dir + "/") + kLockName) {
    state_ = take();
}

FolderLock::State FolderLock::take() {
    // Another copy deleting and making the file between our open and our lock would leave us
    // holding a lock on a file no one else sees: a few tries until the path shows ours.
    for (int attempt = 0; attempt < 4; ++attempt) {
        int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        if (fd < 0) {
            reason_ = errno == ELOOP ? "it is a link" : errnoText(errno);
            return State::Unavailable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            reason_ = errnoText(e);
            return e == EWOULDBLOCK ? State::TakenByOther : State::Unavailable;
        }
        struct stat mine, there;
        if (::fstat(fd, &mine) == 0 && ::lstat(path_.c_str(), &there) == 0 && sameFile(mine, there)) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = fd;
            return State::Held;
        }
        ::close(fd);
    }
    reason_ = "the file keeps changing under the game";
    return State::Unavailable;
}

bool FolderLock::confirm() {
    if (state_ != State::Held) return false;
    struct stat mine, there;
    const bool mineSeen = ::fstat(fd_, &mine) == 0;
    const bool thereSeen = ::lstat(path_.c_str(), &there) == 0;
    const bool removed = !thereSeen && errno == ENOENT;
    if (mineSeen && thereSeen && sameFile(mine, there)) return true;
    // Removed or replaced: whatever is at the path now is what every copy that starts locks. Ours
    // again if no one holds it; if another copy does, that copy may be writing already.
    State again = take();
    if (again == State::Held) return true;
    const std::string how = removed ? "it was removed" : "it was replaced by another file";
    reason_ = again == State::TakenByOther ? how + ", and another copy of the game has locked the new one"
                                           : how + ", and the new one cannot be locked (" + reason_ + ")";
    state_ = State::Unavailable;
    ::close(fd_);
    fd_ = -1;
    return false;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

TempDataDir::TempDataDir() {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string tmpl = (base / "seven-pieces-run.XXXXXX").string();
    // mkdtemp fills in the X's in place; on failure `path_` stays empty and the destructor removes
    // nothing.
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
}

TempDataDir::~TempDataDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace engine
