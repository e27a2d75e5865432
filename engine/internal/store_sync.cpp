// The store whose folder is copied out after each change (store_sync.h). The copy is asked for
// once per change the game makes: at the end of the outermost group (a save point, New game,
// the credits' erasure) and after a single write outside a group that changed a value (a
// setting). Reads, and writes inside a group, go straight to the store beneath.
#include "engine/internal/store_sync.h"

#include "engine/log.h"

namespace engine {

namespace {

class SyncedStore final : public Store {
public:
    SyncedStore(std::unique_ptr<Store> inner, std::unique_ptr<FolderSync> sync, Log& log)
        : inner_(std::move(inner)), sync_(std::move(sync)), log_(log) {}

    int get(std::string_view key) const override { return inner_->get(key); }
    bool has(std::string_view key) const override { return inner_->has(key); }
    std::vector<std::string> keys() const override { return inner_->keys(); }

    void set(std::string_view key, int value) override {
        const bool changed = !inner_->has(key) || inner_->get(key) != value;
        inner_->set(key, value);
        if (changed) copyOutsideGroup();
    }
    void remove(std::string_view key) override {
        const bool changed = inner_->has(key);
        inner_->remove(key);
        if (changed) copyOutsideGroup();
    }
    void clear() override {
        const bool changed = !inner_->keys().empty();
        inner_->clear();
        if (changed) copyOutsideGroup();
    }

    void beginGroup() override {
        ++depth_;
        inner_->beginGroup();
    }
    // Every outermost group is copied, changed or not: a save point whose values are the ones
    // written before still shows its notice only once the browser's storage holds them, and a
    // copy refused earlier is tried again.
    void commitGroup() override {
        inner_->commitGroup();
        if (depth_ == 0 || --depth_ > 0) return;
        copy();
    }

    bool healthy() const override {
        noteRefusal();
        return inner_->healthy() && !sync_->refused();
    }
    bool persistent() const override { return inner_->persistent(); }
    bool pending() const override {
        noteRefusal();
        return sync_->busy();
    }

private:
    void copyOutsideGroup() {
        if (depth_ == 0) copy();
    }
    void copy() {
        noteRefusal();
        sync_->request();
    }

    /// Says once that the browser's storage refused a copy, and once that a later copy landed.
    void noteRefusal() const {
        const bool refused = sync_->refused();
        if (refused == saidRefused_) return;
        saidRefused_ = refused;
        log_.error(refused ? "store: the browser refused to keep the saved story (its storage is full or "
                             "taken away); the game plays on and tries again at the next save point"
                           : "store: the browser's storage holds the saved story again");
    }

    std::unique_ptr<Store> inner_;
    std::unique_ptr<FolderSync> sync_;
    Log& log_;
    int depth_ = 0;
    mutable bool saidRefused_ = false;  // the log last said the copy was refused
};

}  // namespace

std::unique_ptr<Store> makeSyncedStore(std::unique_ptr<Store> inner, std::unique_ptr<FolderSync> sync,
                                       Log& log) {
    return std::make_unique<SyncedStore>(std::move(inner), std::move(sync), log);
}

#ifndef __EMSCRIPTEN__
std::string browserDataDir() {
    return {};
}

BrowserFolder browserFolder(const std::string&) {
    return BrowserFolder::NotInBrowser;
}

std::unique_ptr<FolderSync> makeBrowserSync() {
    return nullptr;
}
#endif

}  // namespace engine
