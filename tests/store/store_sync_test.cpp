// The store whose folder is copied out after each change (the browser's storage): which writes
// ask for a copy, pending while it runs, and a refused copy said once and tried again.
#include "engine/internal/store_sync.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/internal/stores.h"
#include "engine/log.h"

namespace {

/// A copy the test finishes by hand, as the browser would between frames.
struct FakeSync final : engine::FolderSync {
    struct State {
        int requests = 0;
        bool busy = false;
        bool refused = false;
    };
    explicit FakeSync(State& s) : s_(s) {}
    void request() override {
        ++s_.requests;
        s_.busy = true;
    }
    bool busy() const override { return s_.busy; }
    bool refused() const override { return s_.refused; }
    State& s_;
};

struct Synced {
    FakeSync::State sync;
    engine::Log log;
    std::unique_ptr<engine::Store> store;
    Synced() {
        log.quiet = true;
        store = engine::makeSyncedStore(engine::makeMemoryStore(), std::make_unique<FakeSync>(sync), log);
        store->set("dv_lbig", 1);
        store->set("setting_voices", 0);
        finish(false);
        sync.requests = 0;
    }
    void finish(bool refused) {
        sync.busy = false;
        sync.refused = refused;
    }
};

// Each change the game makes is copied once, and only once it is whole: a save point's eight keys
// at the end of their group, not key by key. Writes that change nothing ask for no copy.
TEST(SyncedStore, AsksForOneCopyPerChangeTheGameMakes) {
    using Change = std::function<void(engine::Store&)>;
    struct Case {
        const char* what;
        Change change;
        int copies;
    };
    const Case cases[] = {
        {"a save point's group",
         [](engine::Store& s) {
             engine::StoreGroup g(s);
             s.set("dv_lbig", 2);
             s.set("dv_dudi", 2);
         },
         1},
        {"a group inside a group",
         [](engine::Store& s) {
             engine::StoreGroup outer(s);
             {
                 engine::StoreGroup inner(s);
                 s.set("dv_dudi", 2);
             }
             s.set("dv_vadi", 1);
         },
         1},
        // A save point that finds the same stages still waits for the storage to hold them.
        {"a group that changes nothing",
         [](engine::Store& s) {
             engine::StoreGroup g(s);
             s.set("dv_lbig", 1);
         },
         1},
        {"the credits' erasure",
         [](engine::Store& s) {
             engine::StoreGroup g(s);
             s.remove("dv_lbig");
         },
         1},
        {"a setting changed", [](engine::Store& s) { s.set("setting_voices", 1); }, 1},
        {"a setting set to what it is", [](engine::Store& s) { s.set("setting_voices", 0); }, 0},
        {"a new key", [](engine::Store& s) { s.set("setting_caption", 0); }, 1},
        {"a key removed", [](engine::Store& s) { s.remove("dv_lbig"); }, 1},
        {"an absent key removed", [](engine::Store& s) { s.remove("dv_doc"); }, 0},
        {"everything cleared", [](engine::Store& s) { s.clear(); }, 1},
        {"a commit with no group", [](engine::Store& s) { s.commitGroup(); }, 0},
    };
    for (const Case& c : cases) {
        Synced s;
        c.change(*s.store);
        EXPECT_EQ(s.sync.requests, c.copies) << c.what;
    }
}

TEST(SyncedStore, NothingIsCopiedBeforeTheGroupEnds) {
    Synced s;
    s.store->beginGroup();
    s.store->set("dv_dudi", 2);
    s.store->set("dv_vadi", 1);
    EXPECT_EQ(s.sync.requests, 0);
    EXPECT_EQ(s.store->get("dv_dudi"), 2);  // the group's writes are read at once all the same
    s.store->commitGroup();
    EXPECT_EQ(s.sync.requests, 1);
}

TEST(SyncedStore, PendingUntilTheCopyLands) {
    Synced s;
    EXPECT_FALSE(s.store->pending());
    s.store->set("dv_lbig", 2);
    EXPECT_TRUE(s.store->pending());
    EXPECT_TRUE(s.store->healthy());  // not known to be refused while it runs
    s.finish(false);
    EXPECT_FALSE(s.store->pending());
    EXPECT_TRUE(s.store->healthy());
    EXPECT_TRUE(s.log.lines().empty());
}

// A refused copy is the browser's storage being full or taken away: said once, however many saves
// it refuses, tried again at every save, and said again when one lands.
TEST(SyncedStore, ARefusedCopyIsSaidOnceAndTriedAgainAtTheNextSave) {
    Synced s;
    for (int save = 0; save < 3; ++save) {
        {
            engine::StoreGroup g(*s.store);
            s.store->set("dv_dudi", 2);
        }
        EXPECT_TRUE(s.store->pending());
        s.finish(true);
        EXPECT_FALSE(s.store->pending());
        EXPECT_FALSE(s.store->healthy());
    }
    EXPECT_EQ(s.sync.requests, 3);
    ASSERT_EQ(s.log.lines().size(), 1u);
    EXPECT_NE(s.log.lines()[0].find("refused"), std::string::npos) << s.log.lines()[0];
    EXPECT_EQ(s.store->get("dv_dudi"), 2);  // the game plays on with its story

    {
        engine::StoreGroup g(*s.store);
        s.store->set("dv_vadi", 1);
    }
    s.finish(false);
    EXPECT_TRUE(s.store->healthy());
    ASSERT_EQ(s.log.lines().size(), 2u);
    EXPECT_NE(s.log.lines()[1].find("holds the saved story again"), std::string::npos) << s.log.lines()[1];
}

// On a disk and under Node.js there is no page: the store is the one of every other build.
TEST(SyncedStore, OutsideABrowserPageNoFolderIsThePages) {
    EXPECT_EQ(engine::browserFolder("/seven-pieces"), engine::BrowserFolder::NotInBrowser);
    EXPECT_EQ(engine::makeBrowserSync(), nullptr);
}

}  // namespace
