// The store where its file lives in memory and is copied out to outlast the program: the browser
// build keeps store.sqlite on Emscripten's IndexedDB file system, whose files are in memory until
// they are written to the browser's storage (IndexedDB). The SQLite store writes the file as on
// a disk; this layer asks for the copy after every change the game makes and says the store is
// pending until the copy has landed, so that "Story saved" shows only once the save is in the
// browser's storage, where a closed tab cannot lose it.
#pragma once

#include <memory>
#include <string>

#include "engine/store.h"

namespace engine {

class Log;

/// Copies the store's folder, as it is now, to where it outlasts the program. The copy finishes
/// later, between frames (the browser has no threads to wait on).
class FolderSync {
public:
    virtual ~FolderSync() = default;
    /// Starts a copy of the folder as it is now. Asked while one runs, another copy follows it.
    virtual void request() = 0;
    /// True while a copy asked for has not finished.
    virtual bool busy() const = 0;
    /// True when the last copy that finished was refused (no room left, storage taken away);
    /// the folder in memory still holds everything, and the next copy tries again.
    virtual bool refused() const = 0;
};

/// `inner` with a copy asked of `sync` after every change outside a group and at the end of each
/// outermost group. `pending()` while a copy runs; not `healthy()` while the last copy was
/// refused (said once in `log`, and once when a later copy lands). `log` must outlive the store.
std::unique_ptr<Store> makeSyncedStore(std::unique_ptr<Store> inner, std::unique_ptr<FolderSync> sync,
                                       Log& log);

/// What the browser page says of the data folder `dir` (store_browser.js).
enum class BrowserFolder {
    NotInBrowser,  ///< a disk (the desktop, or the build under Node.js): the store as everywhere
    Ours,          ///< on the browser's storage, and this tab is the only one using it
    OtherTab,      ///< another tab of the game holds the saved story: play without saving
    Refused,       ///< the browser keeps nothing (private mode, no IndexedDB, no room)
};

/// The data folder the page keeps in the browser's storage; empty outside a browser page.
std::string browserDataDir();

/// The page's word on `dir`; NotInBrowser outside a browser page and for any other folder.
BrowserFolder browserFolder(const std::string& dir);

/// The copy to the browser's storage, for a folder the page calls Ours.
std::unique_ptr<FolderSync> makeBrowserSync();

}  // namespace engine
