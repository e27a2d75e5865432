#include "save/dave.h"

#include "engine/log.h"
#include "engine/store.h"
#include "shared/save_points.h"
#include "shared/townsfolk.h"
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

namespace {

/// The story keys, in the order they are written, read and deleted.
struct StoryKey {
    const char* key;
    int32_t dave::*field;
};
constexpr StoryKey kStoryKeys[] = {
    {"dv_lbig", &dave::dv_lbig}, {"dv_dudi", &dave::dv_dudi}, {"dv_vadi", &dave::dv_vadi},
    {"dv_pman", &dave::dv_pman}, {"dv_lham", &dave::dv_lham}, {"dv_nazm", &dave::dv_nazm},
    {"dv_sim", &dave::dv_sim},   {"dv_doc", &dave::dv_doc},
};

void stage(Townsperson* who, int32_t value) {
    if (who) who->talk = value;
}

/// One row of the restore table: when the field holds the value, the world is put into the
/// state that the milestone left it in during play.
struct RestoreRow {
    int32_t dave::*field;
    int32_t value;
    void (*apply)(player& p);
};

// The lbig rows also show the map's button: the first meeting leaves it offered (it opens the map,
// whose close shows the button), so a restored story offers it as the story did before the quit.
// clang-format off
constexpr RestoreRow kRestoreTable[] = {
    {&dave::dv_lbig, 1, [](player& p) { stage(p._lbig, 1); setActive(p.mapInfoPoints, true); setActive(p.mapbtn, true); setActive(p.objs, Prop::kUntilFirstMeeting, false); }},
    {&dave::dv_lbig, 2, [](player& p) { stage(p._lbig, 2); setActive(p.mapInfoPoints, true); setActive(p.mapbtn, true); setActive(p.objs, Prop::kUntilFirstMeeting, false); }},
    {&dave::dv_dudi, 2, [](player& p) {
        stage(p._dudi, 2); setActive(p.tikmap, PieceMark::kDudi, true); p.lohCount += 1; stage(p._fre, 1); p.wcTalk = true;
        setActive(p.objs, Prop::kCafeBefore, false); setAllActive(p.lDudiObj, true);
        if (p._dudi && p._dudi->capsuleCollider) p._dudi->capsuleCollider->enabled = true;
        p.call(kRestoreSafeOpened); }},  // the piece counted here is the safe's: it stays open and empty
    {&dave::dv_vadi, 1, [](player& p) {
        stage(p._vadi, 1); p.tempFix = true; if (p.AnimTempDor) p.AnimTempDor->setTrigger("open");
        setActive(p.lohObjTemp, false); p.lohCount += 1; setActive(p.tikmap, PieceMark::kVadi, true);
        p.call(kRestoreTemperatureSet); }},  // the panel shows its order lit, as a solved panel does
    {&dave::dv_pman, 2, [](player& p) {
        stage(p._pman, 2); p.lohCount += 1; setActive(p.tikmap, PieceMark::kPman, true); p.fixSaba = true;
        for (size_t i : {Item::kFuse1, Item::kFuse2, Item::kGear1, Item::kGear2}) setActive(p.objTake, i, false);
        setActive(p.objs, Prop::kMachineOpen, false); setActive(p.objs, Prop::kMachineClosed, true); }},
    {&dave::dv_lham, 2, [](player& p) { stage(p._ham, 2); p.lohCount += 1; setActive(p.tikmap, PieceMark::kHam, true); p.fixedHeater = 1; }},
    {&dave::dv_nazm, 2, [](player& p) {
        stage(p._nazm, 2); p.lohCount += 1; setActive(p.tikmap, PieceMark::kNazm, true);
        setActive(p.objTake, Item::kButton, false); setActive(p.objTake, Item::kCloth, false); setActive(p.objs, Prop::kKnife, false); setActive(p.objs, Prop::kKnifeScene, false); }},
    {&dave::dv_sim, 2, [](player& p) {
        stage(p._sim, 2); p.lohCount += 1; setActive(p.tikmap, PieceMark::kSim, true); setActive(p.objTake, Item::kOil, false); setActive(p.objTake, Item::kGoz, false); }},
    {&dave::dv_doc, 2, [](player& p) {
        stage(p._doc, 2); p.lohCount += 1; setActive(p.tikmap, PieceMark::kDoc, true); setActive(p.objs, Prop::kDocAfterFollowUp, true); p.naserTalk = 2;
        setActive(p.objs, Prop::kNaserBeforeSwap, false); setActive(p.objs, Prop::kNaserAfterSwap, true); setActive(p.objTake, Item::kCar, false); }},
};
// clang-format on

}  // namespace

void dave::describe(engine::Registrar<dave>& r) {
    for (const StoryKey& k : kStoryKeys) r.field(k.key, k.field);
    r.field("pl", &dave::pl);
    r.operation("daveG", &dave::daveG);
    r.operation("roadG", &dave::roadG);
    r.operation("DelStoryRoad", &dave::DelStoryRoad);
}

void dave::getDaveData() {
    if (!pl) return;
    auto captured = [](Townsperson* who) { return who ? who->talk : 0; };
    if (int s = captured(pl->_lbig); s == 1 || s == 2) dv_lbig = s;
    if (captured(pl->_dudi) == 2) dv_dudi = 2;
    if (captured(pl->_vadi) == 1) dv_vadi = 1;
    if (captured(pl->_pman) == 2) dv_pman = 2;
    if (captured(pl->_ham) == 2) dv_lham = 2;
    if (captured(pl->_nazm) == 2) dv_nazm = 2;
    if (captured(pl->_sim) == 2) dv_sim = 2;
    if (captured(pl->_doc) == 2) dv_doc = 2;
}

void dave::daveG() {
    getDaveData();
    {
        // All eight land together: a save cut off half-way would mix two stories.
        engine::StoreGroup group(store());
        for (const StoryKey& k : kStoryKeys) store().set(k.key, this->*k.field);
    }
    // A write the disk refuses is the store's to report and to retry at the next save point
    // or at quit; the notice shows whatever the store did, once the store has done it.
    if (pl) start(pl->logdaveshow());
}

void dave::roadG() {
    // Each row adds a piece to lohCount: applying the table twice would count them twice.
    if (restored_) return;
    restored_ = true;
    for (const StoryKey& k : kStoryKeys) this->*k.field = store().get(k.key);
    if (!pl) return;
    for (const RestoreRow& row : kRestoreTable)
        if (this->*row.field == row.value) row.apply(*pl);
    pl->playerGoHotelPoint();
}

void dave::DelStoryRoad() {
    engine::StoreGroup group(store());
    for (const StoryKey& k : kStoryKeys) store().remove(k.key);
}

// The save notice: a sequence of player's, started by daveG on the save controller.
void player::describeSaveNotice(engine::Registrar<player>& r) {
    r.sequence("logdaveshow", &player::logdaveshow);
}

engine::Sequence player::logdaveshow() {
    // In the browser the save reaches the browser's storage a few frames later: the notice
    // waits for it, so that a tab closed once it shows loses nothing. On a disk it never waits.
    while (store().pending()) co_await wait(0);
    setActive(daveLog, true);
    co_await wait(3.0);
    setActive(daveLog, false);
}

}  // namespace game
