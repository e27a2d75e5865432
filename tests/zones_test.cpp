// Zone triggers and passages on the real game scene: every row of the camera, door, info,
// check and pickup zone tables, and of the door and locked-door tables.
#include <gtest/gtest.h>

#include "shared/townsfolk.h"
#include "shared/wiring.h"
#include "support/game_fixture.h"

namespace {

// Calls the player's trigger handlers directly with a named zone, so zones overlap or follow each
// other purely by the order of the calls, without walking the character through the scene.
class Zones : public test::GameScene {
protected:
    void enter(const std::string& name) { pl().triggerEnter(zone(name)); }
    void leave(const std::string& name) { pl().triggerExit(zone(name)); }
    // A null object counts as hidden here instead of crashing the test.
    bool shown(engine::GameObject* o) { return o && o->activeSelf(); }
};

// No zone is left between rows, so each entry has to win over the zones entered before it.
// Comparing the whole list also catches a camera that stayed on: after col5 and then col6 it must
// be {11}, not {10, 11}.
TEST_F(Zones, CameraZonesLeaveExactlyTheirCameraOn) {
    const std::pair<const char*, size_t> table[] = {
        {"col1", 3},   {"col2", 1},   {"col3", 2},   {"col4", 1},   {"col5", 10},  {"col6", 11},
        {"col7", 10},  {"col8", 11},  {"col9", 1},   {"col10", 7},  {"col11", 8},  {"col12", 9},
        {"col13", 4},  {"col14", 1},  {"col15", 5},  {"col16", 4},  {"col17", 6},  {"col18", 5},
        {"col19", 17}, {"col20", 35}, {"col21", 16}, {"col22", 15}, {"col23", 18}, {"col24", 19},
        {"col25", 21}, {"col26", 20}, {"col27", 22}, {"col28", 23}, {"col29", 25}, {"col30", 24},
        {"col31", 26}, {"col32", 27}, {"col33", 30}, {"col34", 29}, {"col35", 14}, {"col36", 36},
        {"col37", 38}, {"col38", 24}, {"col39", 39},
    };
    for (auto [name, cam] : table) {
        enter(name);
        EXPECT_EQ(camerasOn(pl().cameras), std::vector<size_t>{cam}) << name;
    }
}

// The steps build on one another and can't be reordered. For example, col13 can be left without a
// change because col16, entered just before, wants camera 4 too. By the time col16 is left, col15
// has already switched the view to 5, so that exit has nothing to give back.
TEST_F(Zones, LeavingACameraZoneGivesTheViewBackToTheOneStillAroundTheCharacter) {
    struct Step {
        const char* what;
        bool in;        // entered, else left
        size_t camera;  // the camera on after it
    };
    // col13 and col9 meet: a walk into col13 along their edge touches col9 after it.
    const Step steps[] = {
        {"col13", true, 4},  {"col9", true, 1},   {"col9", false, 4},    // back to col13's
        {"col16", true, 4},  {"col13", false, 4},                        // the same camera stays
        {"col15", true, 5},  {"colD12", true, 5}, {"colD12", false, 5},  // a door zone changes nothing
        {"col16", false, 5},                                             // not the camera on: stays
        {"col15", false, 5},                                             // in no camera zone: stays
    };
    for (const Step& s : steps) {
        if (s.in)
            enter(s.what);
        else
            leave(s.what);
        EXPECT_EQ(camerasOn(pl().cameras), std::vector<size_t>{s.camera})
            << (s.in ? "into " : "out of ") << s.what;
    }
}

// Zone and door numbers do not run in step (colD3 offers door 34, colD4 door 3, colD18 door 16),
// so each pair is written out rather than computed.
TEST_F(Zones, DoorZonesOfferTheDoorAndSometimesTheLook) {
    struct Row {
        const char* zone;
        int door;
        bool look;
    } table[] = {
        {"colD1", 1, true},    {"colD2", 2, false},   {"colD3", 34, true},   {"colD4", 3, false},
        {"colD5", 4, false},   {"colD6", 5, true},    {"colD7", 6, true},    {"colD8", 7, false},
        {"colD9", 8, true},    {"colD10", 9, false},  {"colD11", 10, false}, {"colD12", 11, true},
        {"colD13", 12, true},  {"colD14", 13, false}, {"colD15", 14, false}, {"colD16", 15, true},
        {"colD17", 17, true},  {"colD18", 16, false}, {"colD19", 18, true},  {"colD20", 19, false},
        {"colD21", 21, true},  {"colD22", 20, false}, {"colD23", 22, true},  {"colD24", 23, false},
        {"colD25", 25, true},  {"colD26", 24, false}, {"colD27", 27, false}, {"colD28", 26, false},
        {"colD29", 28, false}, {"colD30", 29, false}, {"colD31", 31, false}, {"colD32", 30, true},
        {"colD33", 32, true},  {"colD34", 33, true},  {"colD35", 36, true},  {"colD36", 35, true},
        {"colD37", 38, true},  {"colD38", 37, false}, {"colD39", 39, false},
    };
    for (const Row& r : table) {
        // Set again for each row because leaving a zone puts infoNum back to 0. A value other than
        // 0 shows that entering neither sets nor clears it.
        pl().infoNum = 4;
        enter(r.zone);
        EXPECT_EQ(pl().dorNum, r.door) << r.zone;
        EXPECT_TRUE(shown(pl().btnDor)) << r.zone;
        EXPECT_EQ(shown(pl().btnLook), r.look) << r.zone;
        EXPECT_EQ(pl().infoNum, 4) << r.zone << ": a door zone leaves infoNum alone";
        // Leaving hides the buttons again, so a row without the look, such as colD2, is not judged
        // by the button that colD1 turned on.
        leave(r.zone);
    }
}

TEST_F(Zones, InfoZonesOfferTheLook) {
    for (int i = 1; i <= 6; ++i) {
        enter("colinfo" + std::to_string(i));
        EXPECT_EQ(pl().infoNum, i);
        EXPECT_TRUE(shown(pl().btnLook));
        leave("colinfo" + std::to_string(i));
    }
}

// Tries each zone at stages 0 to 3, which shows that a zone opens at one exact stage and not from
// that stage on: colCh3 has to be shut at 0 and 1, open at 2 and shut again at 3.
TEST_F(Zones, CheckAndPickupZonesOfferOnlyAtTheRightStage) {
    auto& p = pl();
    auto stage = [&](game::Townsperson* t, int v) { t->talk = v; };
    struct Row {
        const char* zone;
        std::function<void(int)> set;  // puts the story at a stage (or flag) value
        int openAt;                    // the value that opens the zone; -1: always open
        int number;
        bool pickup;
    };
    // colCh10 hangs on a flag instead of a stage: its setter turns 1, 2 and 3 all into true, so
    // the zone is open at 0 alone.
    const Row table[] = {
        {"colCh1", [&](int v) { stage(p._vadi, v); }, 1, 1, false},
        {"colCh2", nullptr, -1, 2, false},
        {"colCh3", [&](int v) { stage(p._dudi, v); }, 2, 3, false},
        {"colCh4", [&](int v) { stage(p._ham, v); }, 1, 4, false},
        {"colCh5", [&](int v) { stage(p._pman, v); }, 1, 5, false},
        {"colCh6", [&](int v) { stage(p._nazm, v); }, 1, 6, false},
        {"colCh7", [&](int v) { stage(p._sim, v); }, 1, 7, false},
        {"colCh8", nullptr, -1, 8, false},
        {"colCh9", nullptr, -1, 9, false},
        {"colCh10", [&](int v) { p.onceCellDemo = v != 0; }, 0, 10, false},
        {"colTake0", [&](int v) { stage(p._pman, v); }, 1, 3, true},
        {"colTake1", [&](int v) { stage(p._pman, v); }, 1, 32, true},
        {"colTake2", [&](int v) { stage(p._pman, v); }, 1, 2, true},
        {"colTake3", [&](int v) { stage(p._pman, v); }, 1, 22, true},
        {"colTake4", [&](int v) { stage(p._nazm, v); }, 1, 5, true},
        {"colTake5", [&](int v) { stage(p._nazm, v); }, 1, 6, true},
        {"colTake6", [&](int v) { stage(p._sim, v); }, 1, 7, true},
        {"colTake7", [&](int v) { stage(p._sim, v); }, 1, 8, true},
        {"colTake8", [&](int v) { p.naserTalk = v; }, 1, 9, true},
    };
    for (const Row& r : table) {
        for (int v : {0, 1, 2, 3}) {
            // Rows that are always open have no setter, and calling an empty std::function would
            // throw.
            if (r.set) r.set(v);
            // 77 appears in no row, so finding it afterwards means the zone wrote nothing. A shut
            // zone must leave the number as it was, besides hiding its button.
            p.checkNum = p.icoNum = 77;
            enter(r.zone);
            bool open = r.openAt < 0 || v == r.openAt;
            engine::GameObject* button = r.pickup ? p.btnHand : p.btnCheck;
            int32_t number = r.pickup ? p.icoNum : p.checkNum;
            EXPECT_EQ(shown(button), open) << r.zone << " at " << v;
            EXPECT_EQ(number, open ? r.number : 77) << r.zone << " at " << v;
            leave(r.zone);
            EXPECT_EQ(r.pickup ? p.icoNum : p.checkNum, number) << "leaving keeps the number";
            // Rows share people (colCh5 and colTake0 to colTake3 all use _pman), so the stage goes
            // back to 0 before another row runs.
            if (r.set) r.set(0);
        }
    }
}

// The zones are entered on top of each other and a single one is left, a camera zone that offers
// no button itself. The hiding therefore has to come from the exit as such, not from matching it
// with the zone that showed the button.
TEST_F(Zones, LeavingAnyZoneHidesTheFourButtons) {
    enter("colD3");
    enter("colCh2");
    enter("colTake8");
    enter("col6");
    leave("col6");  // leaving the camera zone while still in the door zone
    for (auto* b : {pl().btnDor, pl().btnLook, pl().btnCheck, pl().btnHand}) EXPECT_FALSE(shown(b));
    // dorNum drops from colD3's 34 to 0, while checkNum below keeps the 2 that colCh2 gave it: an
    // exit clears the door number but not the check number.
    EXPECT_EQ(pl().dorNum, 0);
    EXPECT_EQ(pl().infoNum, 0);
    EXPECT_EQ(pl().checkNum, 2);
}

// Presses doors by writing dorNum and calling the button's handler, with no zone entered, so a
// test can also try numbers that no zone offers.
class Doors : public Zones {
protected:
    void press(int door) {
        pl().dorNum = door;
        pl().BTN_Dor();
    }
    bool playing(size_t i) { return pl().ef[i]->isPlaying(); }
    engine::Vec3 where() { return pl().object().transform().position(); }
};

// Doors 32, 33, 35 and 36 are missing because they are locked and have their own test. In a row,
// `first` and `second` index ef: door 1 moves the character to points[1], turns camera 0 on and
// starts ef[10] at once, with ef[7] following within the second that the black screen lasts.
TEST_F(Doors, EveryPassageLandsWhereItsCameraLooks) {
    struct Row {
        int door;
        size_t point, camera, first, second;
    } table[] = {
        {1, 1, 0, 10, 7},    {2, 0, 1, 10, 7},     {3, 2, 7, 14, 12},    {4, 4, 7, 14, 12},
        {5, 5, 13, 14, 12},  {6, 7, 14, 14, 12},   {7, 6, 7, 14, 12},    {8, 9, 15, 16, 15},
        {9, 8, 1, 16, 15},   {10, 11, 5, 10, 7},   {11, 10, 18, 10, 7},  {12, 12, 21, 10, 7},
        {13, 13, 5, 10, 7},  {14, 15, 3, 10, 7},   {15, 14, 22, 10, 7},  {16, 16, 10, 10, 7},
        {17, 17, 24, 10, 7}, {18, 19, 26, 10, 7},  {19, 18, 11, 10, 7},  {20, 20, 11, 10, 7},
        {21, 21, 28, 10, 7}, {22, 22, 29, 13, 11}, {23, 23, 11, 13, 11}, {24, 24, 11, 9, 8},
        {25, 25, 31, 9, 8},  {26, 26, 31, 10, 7},  {27, 27, 32, 10, 7},  {28, 29, 33, 10, 7},
        {29, 28, 32, 10, 7}, {30, 31, 34, 10, 7},  {31, 30, 11, 10, 7},  {34, 3, 12, 14, 12},
        {37, 32, 5, 10, 7},  {38, 33, 40, 10, 7},  {39, 35, 11, 14, 12},
    };
    for (const Row& r : table) {
        press(r.door);
        EXPECT_EQ(where(), pl().points[r.point]->transform().position()) << "door " << r.door;
        EXPECT_EQ(camerasOn(pl().cameras), std::vector<size_t>{r.camera}) << "door " << r.door;
        EXPECT_TRUE(pl().blackUI->activeSelf()) << "door " << r.door;
        EXPECT_TRUE(playing(r.first)) << "door " << r.door;
        // Shows that the second sound is delayed. Neighbouring rows often share the same pair, so
        // this holds only if the previous row's sounds have ended.
        EXPECT_FALSE(playing(r.second)) << "door " << r.door;
        runFor(1.0);
        EXPECT_TRUE(playing(r.second)) << "door " << r.door;
        EXPECT_FALSE(pl().blackUI->activeSelf()) << "door " << r.door;
        runFor(1.0);  // the sounds end before the next row
    }
}

// The presses run as one story, mostly in pairs where one door starts a sound or video and the
// next stops it, so their order matters.
TEST_F(Doors, ExtrasOfThePassages) {
    auto& p = pl();
    press(1);
    EXPECT_TRUE(playing(0));
    press(2);
    EXPECT_FALSE(playing(0));
    EXPECT_TRUE(p.onceauT1);
    EXPECT_TRUE(p.auT[1]->isPlaying());
    // Gives auT[1] time to finish. Otherwise it would still be playing from the first press and
    // the check after the second would fail.
    runFor(3);
    press(2);  // never again
    EXPECT_FALSE(p.auT[1]->isPlaying());
    press(8);
    EXPECT_TRUE(playing(1));
    press(9);
    EXPECT_FALSE(playing(1));
    press(11);
    EXPECT_TRUE(p.vidClub->isPlaying());
    press(10);
    EXPECT_FALSE(p.vidClub->isPlaying());
    press(17);
    EXPECT_TRUE(p.vidCinema->isPlaying());
    press(16);
    EXPECT_FALSE(p.vidCinema->isPlaying());
    // Started by hand so that door 31 has something to stop; on a silent source the check below
    // would pass whatever the door did.
    p.ef[24]->play();
    press(31);
    EXPECT_FALSE(playing(24));
    press(34);
    EXPECT_TRUE(playing(17));
}

TEST_F(Doors, TheCafeDoorSetsItsFlagsOnEveryPassage) {
    auto& p = pl();
    press(18);
    EXPECT_FALSE(p.cafeDemoOnce);  // dudi at stage 0: no cutscene
    EXPECT_TRUE(p._fre->playerIsInKafe);
    press(19);
    EXPECT_FALSE(p._fre->playerIsInKafe);
    // The same door with dudi one stage on: cafeDemoOnce depends on the stage, while
    // playerIsInKafe follows the passage itself, set by door 18 and cleared by door 19.
    p._dudi->talk = 1;
    press(18);
    EXPECT_TRUE(p.cafeDemoOnce);
    EXPECT_TRUE(p._fre->playerIsInKafe);
}

// The stage must be set before the press. Otherwise door 1 is an ordinary passage that moves the
// character, starts ef[0] and raises the black screen, the three things checked here to be absent.
TEST_F(Doors, DoorOneAtTheEndOfTheStoryOnlyStartsTheEnding) {
    auto& p = pl();
    engine::Vec3 before = where();
    p._lbig->talk = 3;
    press(1);
    EXPECT_EQ(where(), before);
    EXPECT_FALSE(playing(0));
    EXPECT_FALSE(p.blackUI->activeSelf());
}

TEST_F(Doors, LockedDoorsOnlySoundAndRemark) {
    auto& p = pl();
    engine::Vec3 before = where();
    auto cams = camerasOn(p.cameras);
    press(33);
    EXPECT_TRUE(playing(17));
    EXPECT_TRUE(p.auT[70]->isPlaying());
    runFor(0.5);
    // Silenced by hand so that ef[17] can be heard again only if the second press starts it.
    p.ef[17]->stop();
    press(33);  // quickly again: nothing while the remark plays
    EXPECT_FALSE(playing(17));
    press(32);  // door 32 too waits for that remark
    EXPECT_FALSE(p.auT[92]->isPlaying());
    runFor(3);
    press(32);
    EXPECT_TRUE(p.auT[92]->isPlaying());
    // No time has passed since door 32, so auT[92] is still playing: that remark does not hold
    // door 35 back, unlike auT[70], which held back doors 33 and 32.
    press(35);
    EXPECT_TRUE(p.auT[70]->isPlaying());
    runFor(3);
    // With tempFix set, door 36 gives the remark auT[71] without the sound ef[17]. Door 35 may
    // have left that sound running, hence the stop before the press.
    p.tempFix = true;
    p.ef[17]->stop();
    press(36);
    EXPECT_TRUE(p.auT[71]->isPlaying());
    EXPECT_FALSE(playing(17));
    EXPECT_EQ(where(), before);
    EXPECT_EQ(camerasOn(p.cameras), cams);
    EXPECT_FALSE(p.blackUI->activeSelf());
}

// Door 13 is pressed at 0 s and door 12 at 0.5 s, and the check comes at 1.05 s. The second cover
// alone would last until 1.5 s, but the first one's end at 1 s has already hidden the shared
// blackUI.
TEST_F(Doors, TwoPassagesWithinASecondOverlapTheirBlackScreens) {
    press(13);
    runFor(0.5);
    press(12);
    runFor(0.55);  // the first cover's second is over: it hides blackUI early
    EXPECT_FALSE(pl().blackUI->activeSelf());
}

TEST_F(Doors, OtherNumbersDoNothing) {
    // Values on both sides of the range in use: doors run from 1 to 39, so 0 and 40 are the
    // nearest numbers outside it.
    for (int door : {0, -1, 40, 1000}) {
        engine::Vec3 before = where();
        press(door);
        EXPECT_EQ(where(), before);
        EXPECT_FALSE(pl().blackUI->activeSelf());
    }
}

}  // namespace

namespace {

class Holding : public test::GameScene {};

TEST_F(Holding, TheTwoHoldingButtons) {
    auto& p = pl();
    // Cleared first so that the true after the press can come only from the button.
    p.dontMove = false;
    p.Btn_dontMovetrue();
    EXPECT_TRUE(p.dontMove);
    // Ten times the half second after which the other button lets go.
    runFor(5);
    EXPECT_TRUE(p.dontMove);  // nothing here lets go
    p.dontMove = false;
    p.Btn_UnMoveTuch();
    EXPECT_TRUE(p.dontMove);
    // Brackets the release at half a second: still held at 0.49 s, free at 0.51 s.
    runFor(0.49);
    EXPECT_TRUE(p.dontMove);
    runFor(0.02);
    EXPECT_FALSE(p.dontMove);
}

}  // namespace
