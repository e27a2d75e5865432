// Saving the story at save points and rebuilding the world from it on Continue.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/internal/stores.h"
#include "game_scene.h"
#include "shared/wiring.h"

namespace {

using game::player;
using story::GameScene;

// The loops below use this list just as a set of names; the order of writing and removing is
// checked by the literal call lists in the tests.
const char* const kStoryKeys[] = {"dv_lbig", "dv_dudi", "dv_vadi", "dv_pman",
                                  "dv_lham", "dv_nazm", "dv_sim",  "dv_doc"};

/// A store in memory that writes down every call that changes it, and can be made to fail.
class RecordingStore : public engine::Store {
public:
    // The list belongs to the test and is held by reference, so a test declares it before its
    // GameScene: it is then destroyed after the scene and the store inside it.
    explicit RecordingStore(std::vector<std::string>& calls, bool failing = false)
        : calls_(calls), failing_(failing) {}
    int get(std::string_view key) const override { return inner_->get(key); }
    bool has(std::string_view key) const override { return inner_->has(key); }
    // The entry carries the value too, as in "set dv_pman 2", so one comparison of the list checks
    // keys, values and order together. Reads leave no entry.
    void set(std::string_view key, int value) override {
        calls_.push_back("set " + std::string(key) + " " + std::to_string(value));
        inner_->set(key, value);
    }
    void remove(std::string_view key) override {
        calls_.push_back("remove " + std::string(key));
        inner_->remove(key);
    }
    void clear() override {
        calls_.push_back("clear");
        inner_->clear();
    }
    std::vector<std::string> keys() const override { return inner_->keys(); }
    // Group marks are noted but not passed on: a write between them reaches the inner store at
    // once, and the list shows which calls the group encloses.
    void beginGroup() override { calls_.push_back("begin"); }
    void commitGroup() override { calls_.push_back("commit"); }
    // Failing changes nothing but this answer; writes are still noted and still land in the inner
    // store.
    bool healthy() const override { return !failing_; }

private:
    std::unique_ptr<engine::Store> inner_ = engine::makeMemoryStore();
    std::vector<std::string>& calls_;
    bool failing_;
};

int saveLogLines(GameScene& g) {
    int n = 0;
    // rfind with position 0 matches at the start of the line alone, so a line that mentions
    // "save:" further on is not counted.
    for (const std::string& line : g.eng->log().lines()) n += line.rfind("save:", 0) == 0 ? 1 : 0;
    return n;
}

TEST(Save, WritesTheEightKeysInOrderAsOneGroup) {
    std::vector<std::string> calls;
    GameScene g(std::make_unique<RecordingStore>(calls));
    g.pl->_lbig->talk = 1;
    g.pl->_pman->talk = 2;
    g.pl->_vadi->talk = 1;
    g.pl->_ham->talk = 1;  // not a milestone: stays 0
    g.save->daveG();
    // The list has been filling since the scene was built, so this also fails if loading the scene
    // writes to the store. Stages still at 0 are written as 0, which keeps the number of writes
    // the same for every save.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "set dv_lbig 1", "set dv_dudi 0", "set dv_vadi 1",
                                               "set dv_pman 2", "set dv_lham 0", "set dv_nazm 0",
                                               "set dv_sim 0", "set dv_doc 0", "commit"}));
    EXPECT_TRUE(g.pl->daveLog->activeSelf());
    // 2.95 s and then 0.05 s more bracket the notice's three seconds: still on just before the
    // end, off at 3 s.
    g.run(2.95);
    EXPECT_TRUE(g.pl->daveLog->activeSelf());
    g.run(0.05);
    EXPECT_FALSE(g.pl->daveLog->activeSelf());
    EXPECT_EQ(saveLogLines(g), 0);
}

TEST(Save, CapturesOnlyMilestonesAndKeepsThemOnceCaptured) {
    GameScene g;
    auto& p = *g.pl;
    // A save while lbig is still 0 writes 0: the store then holds a saved story.
    g.save->daveG();
    EXPECT_TRUE(g.store().has("dv_lbig"));
    EXPECT_EQ(g.store().get("dv_lbig"), 0);
    for (const char* key : kStoryKeys) EXPECT_TRUE(g.store().has(key)) << key;
    // All seven pieces: lbig 2 is captured; after the final conversation (3) it stays 2.
    p._lbig->talk = 2;
    p._dudi->talk = 2;
    g.save->daveG();
    EXPECT_EQ(g.store().get("dv_lbig"), 2);
    // For lbig 1 and 2 are milestones and 3 is not, so the next save must repeat the captured 2
    // instead of copying the current stage.
    p._lbig->talk = 3;
    p._dudi->talk = 1;  // not the milestone any more: the captured 2 stays
    g.save->daveG();
    EXPECT_EQ(g.store().get("dv_lbig"), 2);
    EXPECT_EQ(g.store().get("dv_dudi"), 2);
}

// The store says once that a save is waiting and writes it later (its own tests); the save
// controller adds no second line and shows the notice all the same.
TEST(Save, AFailingStoreStillShowsTheNotice) {
    std::vector<std::string> calls;
    GameScene g(std::make_unique<RecordingStore>(calls, /*failing=*/true));
    g.pl->_lbig->talk = 1;
    g.save->daveG();
    EXPECT_TRUE(g.pl->daveLog->activeSelf());
    // Four seconds outlast the notice of the first save, so finding it on after the second save
    // shows that the second one switched it on again.
    g.run(4);
    g.save->daveG();
    EXPECT_TRUE(g.pl->daveLog->activeSelf());
    EXPECT_EQ(saveLogLines(g), 0);
}

/// A store whose writes stay pending until the test lets them land, as the browser's copy does.
class PendingStore : public engine::Store {
public:
    // The flag is shared with the test: a set raises it here, and the test lowers it to say that
    // the save has landed. It must outlive the store.
    explicit PendingStore(bool& pending) : pending_(pending) {}
    int get(std::string_view key) const override { return inner_->get(key); }
    bool has(std::string_view key) const override { return inner_->has(key); }
    void set(std::string_view key, int value) override {
        inner_->set(key, value);
        pending_ = true;
    }
    void remove(std::string_view key) override { inner_->remove(key); }
    void clear() override { inner_->clear(); }
    std::vector<std::string> keys() const override { return inner_->keys(); }
    // Groups do nothing here: the first set inside a group already makes the store pending,
    // without waiting for the commit.
    void beginGroup() override {}
    void commitGroup() override {}
    bool healthy() const override { return true; }
    bool pending() const override { return pending_; }

private:
    std::unique_ptr<engine::Store> inner_ = engine::makeMemoryStore();
    bool& pending_;
};

// "Story saved" shows only once the save has landed where a closed tab cannot lose it, and then
// for its whole three seconds.
TEST(Save, TheNoticeWaitsForThePendingSaveToLand) {
    bool pending = false;
    GameScene g(std::make_unique<PendingStore>(pending));
    g.pl->_lbig->talk = 1;
    g.save->daveG();
    EXPECT_FALSE(g.pl->daveLog->activeSelf());
    g.run(1);
    EXPECT_FALSE(g.pl->daveLog->activeSelf());
    pending = false;
    g.run(0.05);
    EXPECT_TRUE(g.pl->daveLog->activeSelf());
    // Now 2.95 s have passed since the save landed but 3.95 s since daveG. A notice timed from the
    // call would already be gone; the next 0.15 s take it past three seconds from the landing.
    g.run(2.9);
    EXPECT_TRUE(g.pl->daveLog->activeSelf());
    g.run(0.15);
    EXPECT_FALSE(g.pl->daveLog->activeSelf());
}

TEST(Save, TwoSavesCloseTogetherHideTheNoticeWhenTheFirstEnds) {
    GameScene g;
    g.save->daveG();
    g.run(1);
    g.save->daveG();
    // The first save was at 0 s and the second at 1 s, so this ends at 3.01 s. The first save's
    // timer hides the notice although the second has had 2.01 s of it: a new save does not restart
    // the running timer.
    g.run(2.01);
    EXPECT_FALSE(g.pl->daveLog->activeSelf());
}

TEST(Save, DelStoryRoadDeletesTheEightKeysOnly) {
    std::vector<std::string> calls;
    GameScene g(std::make_unique<RecordingStore>(calls));
    g.pl->_lbig->talk = 1;
    g.save->daveG();
    g.store().set("music", 3);
    // Drops the entries of the save and of "music", so that the comparison below sees the deletion
    // alone.
    calls.clear();
    g.save->DelStoryRoad();
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "remove dv_lbig", "remove dv_dudi", "remove dv_vadi",
                                               "remove dv_pman", "remove dv_lham", "remove dv_nazm",
                                               "remove dv_sim", "remove dv_doc", "commit"}));
    EXPECT_EQ(g.store().keys(), std::vector<std::string>{"music"});
    EXPECT_EQ(g.save->dv_lbig, 1) << "the fields stay until the scene reloads";
}

// --- Restore ------------------------------------------------------------------------------------

/// One row of the restore table as the world shows it after Continue.
struct Restored {
    // Becomes the last part of the test's name, so it must be unique within its table and made of
    // letters, digits or underscores; hence "LbigNegative" and not "Lbig-1".
    const char* label;
    const char* key;
    int value;
    int pieces;  ///< lohCount after the restore
    // A std::function, so that a row can hold either a lambda of its own or the shared function
    // untouched.
    std::function<void(player&)> check;
};
// GoogleTest finds this by its name and argument type; without it a failing row would be printed
// as raw bytes.
void PrintTo(const Restored& r, std::ostream* os) {
    *os << r.label;
}

bool on(engine::GameObject* o) {
    return o->activeSelf();
}

// Each row restores one milestone with no other story progress in the store. The two lbig rows
// give no piece; each of the other seven gives one.
const Restored kRestored[] = {
    {"Lbig1", "dv_lbig", 1, 0,
     [](player& p) {
         EXPECT_EQ(p._lbig->talk, 1);
         EXPECT_TRUE(on(p.mapInfoPoints));
         EXPECT_FALSE(on(p.objs[26]));
     }},
    {"Lbig2", "dv_lbig", 2, 0,
     [](player& p) {
         EXPECT_EQ(p._lbig->talk, 2);
         EXPECT_TRUE(on(p.mapInfoPoints));
     }},
    {"Dudi2", "dv_dudi", 2, 1,
     [](player& p) {
         EXPECT_EQ(p._dudi->talk, 2);
         EXPECT_TRUE(on(p.tikmap[3]));
         // fre's stage and wcTalk have no key of their own; dudi's milestone has to bring them
         // back.
         EXPECT_EQ(p._fre->talk, 1);
         EXPECT_TRUE(p.wcTalk);
         EXPECT_FALSE(on(p.objs[25]));
         for (auto* o : p.lDudiObj) EXPECT_TRUE(on(o)) << o->name();
         EXPECT_TRUE(p._dudi->capsuleCollider->enabled);
     }},
    {"Vadi1", "dv_vadi", 1, 1,
     [](player& p) {
         EXPECT_EQ(p._vadi->talk, 1);
         // vadi's milestone is 1, the conversation, yet its row also marks the temperature panel
         // as solved, opens the door once and counts the piece.
         EXPECT_TRUE(p.tempFix);
         EXPECT_EQ(p.AnimTempDor->triggerCount("open"), 1);
         EXPECT_FALSE(on(p.lohObjTemp));
         EXPECT_TRUE(on(p.tikmap[1]));
     }},
    {"Pman2", "dv_pman", 2, 1,
     [](player& p) {
         EXPECT_EQ(p._pman->talk, 2);
         EXPECT_TRUE(on(p.tikmap[0]));
         EXPECT_TRUE(p.fixSaba);
         for (size_t i : {0, 1, 2, 3}) EXPECT_FALSE(on(p.objTake[i])) << i;
         EXPECT_TRUE(on(p.objTake[4]));
         EXPECT_FALSE(on(p.objs[4]));
         EXPECT_TRUE(on(p.objs[5]));
     }},
    {"Ham2", "dv_lham", 2, 1,
     [](player& p) {
         EXPECT_EQ(p._ham->talk, 2);
         EXPECT_TRUE(on(p.tikmap[2]));
         EXPECT_EQ(p.fixedHeater, 1);
     }},
    {"Nazm2", "dv_nazm", 2, 1,
     [](player& p) {
         EXPECT_EQ(p._nazm->talk, 2);
         EXPECT_TRUE(on(p.tikmap[5]));
         // Pman's row expects this object on and this one expects it off; objTake[8] is shared in
         // the same way by Sim2 and Doc2. Rows are restored one at a time, so they do not show
         // which wins when both are saved.
         EXPECT_FALSE(on(p.objTake[4]));
         EXPECT_FALSE(on(p.objTake[5]));
         EXPECT_FALSE(on(p.objs[6]));
         EXPECT_FALSE(on(p.objs[7]));
     }},
    {"Sim2", "dv_sim", 2, 1,
     [](player& p) {
         EXPECT_EQ(p._sim->talk, 2);
         EXPECT_TRUE(on(p.tikmap[6]));
         EXPECT_FALSE(on(p.objTake[6]));
         EXPECT_FALSE(on(p.objTake[7]));
         EXPECT_TRUE(on(p.objTake[8]));
     }},
    {"Doc2", "dv_doc", 2, 1,
     [](player& p) {
         EXPECT_EQ(p._doc->talk, 2);
         EXPECT_TRUE(on(p.tikmap[4]));
         EXPECT_TRUE(on(p.objs[22]));
         // naser's stage is not saved under a key; it follows from doc's milestone.
         EXPECT_EQ(p.naserTalk, 2);
         EXPECT_FALSE(on(p.objs[20]));
         EXPECT_TRUE(on(p.objs[21]));
         EXPECT_FALSE(on(p.objTake[8]));
     }},
};

/// Nothing of the story changed: every stage 0, no piece, no mark.
void untouched(player& p) {
    for (game::Townsperson* t : std::initializer_list<game::Townsperson*>{
             p._lbig, p._pman, p._vadi, p._ham, p._nazm, p._fre, p._dudi, p._sim, p._doc})
        EXPECT_EQ(t->talk, 0) << t->object().name();
    EXPECT_EQ(p.naserTalk, 0);
    EXPECT_FALSE(p.mapInfoPoints->activeSelf());
    for (auto* m : p.tikmap) EXPECT_FALSE(m->activeSelf()) << m->name();
    EXPECT_FALSE(p.tempFix || p.fixSaba || p.wcTalk || p.fixedHeater != 0);
}

// Values that are not milestones of their key. What counts differs by key: 1 and 2 for lbig, 1 for
// vadi, 2 for the others, so 2 is ignored for vadi and 1 for dudi.
const Restored kIgnored[] = {
    {"Lbig3", "dv_lbig", 3, 0, untouched}, {"LbigNegative", "dv_lbig", -1, 0, untouched},
    {"Dudi1", "dv_dudi", 1, 0, untouched}, {"Vadi2", "dv_vadi", 2, 0, untouched},
    {"Pman1", "dv_pman", 1, 0, untouched}, {"Ham3", "dv_lham", 3, 0, untouched},
    {"Nazm1", "dv_nazm", 1, 0, untouched}, {"SimNegative", "dv_sim", -2, 0, untouched},
    {"Doc1", "dv_doc", 1, 0, untouched},   {"Lbig0", "dv_lbig", 0, 0, untouched},
};

class Restore : public ::testing::TestWithParam<Restored> {};

TEST_P(Restore, RebuildsWhatTheMilestoneChanged) {
    const Restored& r = GetParam();
    GameScene g;
    g.store().set("dv_lbig", 0);  // a saved story exists
    // Written after the 0 above, so that in the lbig rows the row's own value is the one that
    // stays.
    g.store().set(r.key, r.value);
    // Called directly and not through the menu's Continue, so what the checks see comes from the
    // restore itself.
    g.save->roadG();
    EXPECT_EQ(g.pl->lohCount, r.pieces);
    r.check(*g.pl);
    // Whatever was restored, the character stands at the continue point with cameras[10].
    auto* spot = g.pl->points[34];
    // Position is compared in x and z; the height is left unchecked.
    EXPECT_FLOAT_EQ(g.pl->object().transform().position().x, spot->transform().position().x);
    EXPECT_FLOAT_EQ(g.pl->object().transform().position().z, spot->transform().position().z);
    for (size_t i = 0; i < g.pl->cameras.size(); ++i)
        EXPECT_EQ(g.pl->cameras[i]->isOn(), i == 10) << "cameras[" << i << "]";
}

auto label = [](const ::testing::TestParamInfo<Restored>& info) { return std::string(info.param.label); };
// The rows run under names such as EveryRow/Restore.RebuildsWhatTheMilestoneChanged/Lbig1, which
// keeps them apart from the plain tests of the same suite name below.
INSTANTIATE_TEST_SUITE_P(EveryRow, Restore, ::testing::ValuesIn(kRestored), label);
INSTANTIATE_TEST_SUITE_P(ValuesOutsideTheTable, Restore, ::testing::ValuesIn(kIgnored), label);

TEST(Restore, RunsOncePerLoadOfTheScene) {
    GameScene g;
    for (const char* key : kStoryKeys) g.store().set(key, 2);
    // 2 is not a milestone for vadi; left at 2 its piece would be missing and the count would be
    // 6.
    g.store().set("dv_vadi", 1);
    g.save->roadG();
    g.save->roadG();
    // One piece for each key but dv_lbig; a second restore that ran in full would make it 14.
    EXPECT_EQ(g.pl->lohCount, 7);
    // A fresh load of the scene restores afresh.
    g.reload();
    g.save->roadG();
    EXPECT_EQ(g.pl->lohCount, 7);
}

TEST(Restore, AllSevenMilestonesLetTheStatusTickOpenTheFinalConversation) {
    GameScene g;
    for (const char* key : kStoryKeys) g.store().set(key, 2);
    // Starts lbig at 1, so that the 2 seen after half a second is the status tick's work and not a
    // restored value.
    g.store().set("dv_lbig", 1);
    g.store().set("dv_vadi", 1);
    g.menu->BTNcontinueGame();
    EXPECT_EQ(g.pl->lohCount, 7);
    EXPECT_EQ(g.pl->_lbig->talk, 1);
    g.run(0.5);
    EXPECT_EQ(g.pl->_lbig->talk, 2);
    EXPECT_TRUE(g.pl->auT[88]->isPlaying());
}

TEST(Restore, VadiSavedBeforeThePanelIsSolvedCountsThatPiece) {
    GameScene g;
    g.pl->_lbig->talk = 1;
    g.pl->_vadi->talk = 1;  // the conversation held, the temperature panel not solved
    g.save->daveG();
    // The reload drops the stages set above, so what Continue shows afterwards must come from the
    // saved keys.
    g.reload();
    g.menu->BTNcontinueGame();
    EXPECT_EQ(g.pl->lohCount, 1);
    EXPECT_TRUE(g.pl->tempFix);
    EXPECT_TRUE(g.pl->tikmap[1]->activeSelf());
    EXPECT_EQ(g.pl->AnimTempDor->triggerCount("open"), 1);
}

TEST(Restore, ASaveWithLbigAtZeroRestoresNoLbigRow) {
    GameScene g;
    g.pl->_pman->talk = 2;
    g.save->daveG();
    g.reload();
    // Read after the reload and before Continue, so the later comparison shows that the restore
    // left the object alone; the Lbig1 row would switch it off.
    const bool objs26 = g.pl->objs[26]->activeSelf();
    g.menu->BTNcontinueGame();
    EXPECT_EQ(g.pl->_lbig->talk, 0);
    EXPECT_FALSE(g.pl->mapInfoPoints->activeSelf());
    EXPECT_EQ(g.pl->objs[26]->activeSelf(), objs26);
    EXPECT_EQ(g.pl->_pman->talk, 2);
    EXPECT_EQ(g.pl->lohCount, 1);
}

TEST(Restore, StagesWithoutAMilestoneComeBackAtZero) {
    GameScene g;
    auto& p = *g.pl;
    p._lbig->talk = 1;
    // vadi is left out because 1 is its milestone. For the others with a key 1 is saved as 0, and
    // fre and naser have no key at all.
    for (game::Townsperson* t :
         std::initializer_list<game::Townsperson*>{p._pman, p._ham, p._nazm, p._sim, p._doc, p._dudi, p._fre})
        t->talk = 1;
    p.naserTalk = 1;
    g.save->daveG();
    g.reload();
    g.menu->BTNcontinueGame();
    EXPECT_EQ(g.pl->_lbig->talk, 1);
    // Reached through g.pl again, because p refers to the player of the scene before the reload.
    for (game::Townsperson* t : std::initializer_list<game::Townsperson*>{
             g.pl->_pman, g.pl->_ham, g.pl->_nazm, g.pl->_sim, g.pl->_doc, g.pl->_dudi, g.pl->_fre})
        EXPECT_EQ(t->talk, 0) << t->object().name();
    EXPECT_EQ(g.pl->naserTalk, 0);
    EXPECT_EQ(g.pl->lohCount, 0);
}

}  // namespace
