// The data folder: where the saved story lives, who may use it, and the throw-away folder that
// scenario and test runs use instead of the player's own.
#pragma once

#include <string>

namespace engine {

/// Where the store lives unless --data-dir says otherwise:
/// $XDG_DATA_HOME/seven-pieces, or ~/.local/share/seven-pieces; in a browser page the page's
/// folder on the browser's storage (store_sync.h).
std::string defaultDataDir();

/// Where the game keeps what it can always make again (the spoken voice lines):
/// $XDG_CACHE_HOME/seven-pieces, or ~/.cache/seven-pieces.
std::string defaultCacheDir();

/// Makes `dir` and any missing parents, each owner-only, following symlinks on the way as any
/// program does. Folders that were already there are left as they are: the player may have
/// pointed --data-dir somewhere shared on purpose. False, with the reason in `err`, when `dir`
/// is not a usable folder.
bool makeDataDir(const std::string& dir, std::string& err);

/// The folder's real path, with every symlink on the way resolved, or `dir` itself when it
/// cannot be resolved. SQLite is told never to follow a link in the store's own path, so the
/// path handed to it must have none left.
std::string realDir(const std::string& dir);

/// One data folder belongs to one running copy of the game: the first copy holds an exclusive
/// lock on DIR/store.lock for as long as it keeps its store open. The kernel drops the lock
/// when the process ends, however it ends, so a killed game never locks its folder for good.
///
/// A lock proves something only while the file at DIR/store.lock is the one locked: a lock file
/// deleted or replaced under a running copy lets a second copy lock a new file at the same name.
/// `confirm()` looks again before every save: the same file, or the one at the path now, locked
/// afresh when no other copy holds it.
class FolderLock {
public:
    enum class State {
        Held,          ///< ours until this object goes
        TakenByOther,  ///< another running copy has the folder
        Unavailable,   ///< the lock cannot be taken (no lock file can be made, a link in its place)
    };

    explicit FolderLock(const std::string& dir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    /// Why the lock is not held (Unavailable, or lost since): the system's reason.
    const std::string& reason() const { return reason_; }
    /// The lock file's path.
    const std::string& path() const { return path_; }

    /// True while the lock still guards the folder: the file at the lock's path is the one this
    /// object locked, or (removed or replaced) the one there now, made where none is, which this
    /// object has just locked. False (for good, with `reason()`) when another copy holds that one
    /// or it cannot be locked (a link).
    bool confirm();

private:
    /// Opens and locks the file at path_; on success the descriptor replaces fd_.
    State take();

    std::string path_;
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string reason_;
};

/// A fresh private folder under the system's temporary folder, removed with everything in it
/// when this object goes. Scenario and headless runs keep their saves here, so that they never
/// read or overwrite the player's saved story.
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    /// Empty when no temporary folder could be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace engine
