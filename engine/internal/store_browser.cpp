// The browser's side of the store (the browser build only): what the page found for the data
// folder before the game started (store_browser.js: the browser's storage read into the folder,
// this tab the only one of the game), and the copy of the folder back into that storage after
// each save. Outside a page (the build's command-line game under Node.js) the page's object is
// missing and the store works on the disk as natively.
#include <emscripten.h>

#include "engine/internal/store_sync.h"

namespace engine {

namespace {

// The bodies are JavaScript, which clang-format would take apart ("!==" into "!= =").
// clang-format off

// The folder's state as store_browser.js names it: 0 not a folder of the page's, 1 ours,
// 2 held by another tab, 3 refused by the browser.
EM_JS(int, sp_browser_folder, (const char* dir), {
    const s = Module["spStorage"];
    if (!s || s.dir !== UTF8ToString(dir)) return 0;
    return s.state === "ours" ? 1 : s.state === "other-tab" ? 2 : 3;
});
// The page's folder into `out` (NUL-terminated, at most `size` bytes); 0 outside a page.
EM_JS(int, sp_browser_dir, (char* out, int size), {
    const s = Module["spStorage"];
    if (!s || lengthBytesUTF8(s.dir) >= size) return 0;
    stringToUTF8(s.dir, out, size);
    return 1;
});
EM_JS(void, sp_browser_sync_request, (), { Module["spStorage"].sync(); });
EM_JS(int, sp_browser_sync_busy, (), { return Module["spStorage"].busy() ? 1 : 0; });
EM_JS(int, sp_browser_sync_refused, (), { return Module["spStorage"].refused() ? 1 : 0; });

// clang-format on

class BrowserSync final : public FolderSync {
public:
    void request() override { sp_browser_sync_request(); }
    bool busy() const override { return sp_browser_sync_busy() != 0; }
    bool refused() const override { return sp_browser_sync_refused() != 0; }
};

}  // namespace

std::string browserDataDir() {
    char dir[256];
    return sp_browser_dir(dir, int(sizeof dir)) ? std::string(dir) : std::string();
}

BrowserFolder browserFolder(const std::string& dir) {
    switch (sp_browser_folder(dir.c_str())) {
        case 1:
            return BrowserFolder::Ours;
        case 2:
            return BrowserFolder::OtherTab;
        case 3:
            return BrowserFolder::Refused;
        default:
            return BrowserFolder::NotInBrowser;
    }
}

std::unique_ptr<FolderSync> makeBrowserSync() {
    return std::make_unique<BrowserSync>();
}

}  // namespace engine
