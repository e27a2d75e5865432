// The inspection views on the real town: every row of the door close-ups, the info boards and
// the inspections; the machine's slots and lines, the generator's supplies and its second
// visit, the remarks at the heater and the close-up of inspection 8.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "activities/recital.h"
#include "activities/shooter.h"
#include "shared/townsfolk.h"
#include "shared/wiring.h"
#include "support/game_fixture.h"

namespace {

using game::player;
using game::setActive;
using game::setCamera;

// Tests drive the player directly: they set fields such as dorNum, infoNum or checkNum, call the
// button's handler and read cameras, panels and sounds straight afterwards. Many tests put a whole
// table through one scene, so their loops must undo whatever one row would leave for the next.
class Views : public test::GameScene {
protected:
    Views() : test::GameScene(true) {}

    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test here has
        // to handle a missing navigation mesh itself.
        if (!eng->navigation().available()) GTEST_SKIP() << "no navigation mesh";
        pl().dontMove = false;  // play has begun
    }
    // A null pointer counts as not shown, so EXPECT_FALSE(shown(x)) also passes for an object that
    // is not wired; only the EXPECT_TRUE checks prove that it exists.
    static bool shown(const engine::GameObject* o) { return o && o->activeSelf(); }
    static bool playing(const player::Sounds& v, size_t i) { return v.at(i)->isPlaying(); }

    /// What the character and the knife's line were when a step ran.
    struct Step {
        // held is a copy of dontMove; knifeLine tells whether auT[12] was playing at that moment.
        bool held, knifeLine;
    };
    /// Presses the check button, noting every sequence step the press runs: the first step of
    /// what it starts (a cutscene, the club's spawner), which runs inside the press.
    void pressCheck() {
        // Cleared for every press, so steps.size() counts one press alone even when a table
        // presses many times.
        steps.clear();
        eng->scheduler().setStepObserver([this] {
            steps.push_back({pl().dontMove, pl().auT[12]->isPlaying()});
        });
        pl().BTNcheck();
        // The observer comes off before any further frame runs. Steps that a later runFor causes
        // are therefore not counted, and no callback holding this fixture stays in the scheduler.
        eng->scheduler().setStepObserver({});
    }
    // A null owner gives 0. A failed dynamic_cast therefore fails a check for 1 without a crash,
    // but would satisfy a check for 0, so first establish a count of 1 where 0 is the expected
    // end.
    size_t running(const engine::Script* owner, const char* sequence) {
        return owner ? eng->scheduler().count(*owner, sequence) : 0;
    }

    /// Seeds draws until the next one-in-two draw comes out as `one`.
    void nextDrawIs(bool one) {
        // Tries seeds 1, 2, 3 and so on with a throwaway generator until its first draw is the
        // wanted one, then gives that seed to the engine. Only the very next draw is settled:
        // anything that draws between this call and the press uses it up, so call it last.
        for (uint64_t seed = 1;; ++seed) {
            engine::Random probe(seed);
            if ((probe.range(0, 2) == 1) == one) {
                eng->random().reseed(seed);
                return;
            }
        }
    }

    std::vector<Step> steps;  ///< of the last pressCheck
};

// ---- The look button ------------------------------------------------------------------------

TEST_F(Views, EveryDoorCloseUpShowsForTwoAndAHalfSeconds) {
    // Each pair is a door number and the index in infCams of its close-up: {5, 14} means that door
    // 5 must switch on infCams[14] and no other.
    const std::pair<int, size_t> table[] = {
        {1, 1},  {5, 14}, {6, 13}, {8, 15},  {11, 2},  {12, 16}, {15, 3},  {17, 4},  {18, 5},  {21, 6},
        {22, 7}, {25, 8}, {30, 9}, {32, 10}, {33, 11}, {34, 12}, {35, 22}, {36, 21}, {38, 25},
    };
    auto& p = pl();
    for (auto [door, cam] : table) {
        p.dorNum = door;
        // A board number left here would add its own close-up to the door's, as the row {1, 3} of
        // TheLookButtonWithNothingToShow demonstrates.
        p.infoNum = 0;
        // Shown first, so that finding it hidden below is the work of the press.
        setActive(p.btnLook, true);
        p.BTNinfoCam();
        EXPECT_EQ(camerasOn(p.infCams), std::vector<size_t>{cam}) << "door " << door;
        EXPECT_TRUE(p.dontMove) << "door " << door;
        EXPECT_FALSE(shown(p.btnLook)) << "door " << door;
        // A door's close-up ends by time alone, so no exit is offered; the info boards work the
        // other way round.
        EXPECT_FALSE(shown(p.btnExitInfo)) << "door " << door;
        EXPECT_EQ(camerasOn(p.cameras).size(), 1u) << "the world camera stays on";
        // The two runs bracket the end: after 2.49 s the close-up must still be on, and after 2.49
        // + 0.02 = 2.51 s it must be gone and the character free.
        runFor(2.49);
        EXPECT_EQ(camerasOn(p.infCams), std::vector<size_t>{cam}) << "door " << door;
        runFor(0.02);
        EXPECT_TRUE(camerasOn(p.infCams).empty()) << "door " << door;
        EXPECT_FALSE(p.dontMove) << "door " << door;
    }
}

TEST_F(Views, EveryInfoBoardStaysUntilItsExit) {
    // Board number and infCams index, as in the door table; dorNum is 0 below so that only the
    // board answers the press.
    const std::pair<int, size_t> table[] = {{1, 19}, {2, 20}, {3, 23}, {4, 24}, {5, 26}, {6, 27}};
    auto& p = pl();
    for (auto [board, cam] : table) {
        p.dorNum = 0;
        p.infoNum = board;
        p.BTNinfoCam();
        EXPECT_EQ(camerasOn(p.infCams), std::vector<size_t>{cam}) << "board " << board;
        EXPECT_TRUE(shown(p.btnExitInfo)) << "board " << board;
        EXPECT_TRUE(p.dontMove);
        // The close-up shows the board's notice with its words on it, whole and large: every
        // corner of it in the picture, across more than half of the screen.
        engine::GameObject& words = object("board" + std::to_string(board) + "Words");
        EXPECT_TRUE(words.visible()) << "board " << board;
        const auto* sign = words.get<engine::Sign>();
        ASSERT_NE(sign, nullptr) << "board " << board << ": no words written on the board";
        EXPECT_FALSE(sign->text.empty());
        const auto* notice = words.get<engine::Renderer>();
        ASSERT_NE(notice, nullptr);
        // Both start beyond any real screen position and on the wrong sides, so the first corner
        // replaces both of them.
        float left = 1e9f, right = -1e9f;
        for (float sx : {-0.5f, 0.5f})
            for (float sy : {-0.5f, 0.5f}) {
                // The corners lie half the notice's size from its centre in its own space: a size
                // of 2 by 1 gives x of -1 and 1 and y of -0.5 and 0.5. toWorld then applies the
                // notice's placement before the close-up camera projects the point.
                auto at = engine::worldToScreen(
                    *p.infCams[cam], words.transform().toWorld({sx * notice->size.x, sy * notice->size.y, 0}),
                    1280, 720);
                // The result is tested before onScreen is read, since the projection can come back
                // empty.
                ASSERT_TRUE(at && at->onScreen)
                    << "board " << board << ": a corner of the notice is out of the picture";
                left = std::min(left, at->x), right = std::max(right, at->x);
            }
        // 640 is half of the 1280 pixel width given to worldToScreen. Only the horizontal spread
        // is measured; the height is covered by the corners being on screen.
        EXPECT_GT(right - left, 640) << "board " << board;
        // Four times as long as a door's close-up lasts, so a board that closed by the same timer
        // would be caught.
        runFor(10);
        EXPECT_EQ(camerasOn(p.infCams), std::vector<size_t>{cam}) << "board " << board;
        p.BTNexitInfoCam();
        EXPECT_TRUE(camerasOn(p.infCams).empty());
        EXPECT_FALSE(shown(p.btnExitInfo));
        EXPECT_FALSE(p.dontMove);
        EXPECT_TRUE(words.visible()) << "the notice stays on its board";
    }
}

TEST_F(Views, TheLookButtonWithNothingToShow) {
    // A door without a close-up, no board: nothing at all, not even the hold.
    auto& p = pl();
    // clang-format off
    struct Row {
        // Doors 2 and 37 are absent from the door table, and board 7 is one past the last board.
        // dontMove must end up true exactly when cams is not empty.
        int door, board;
        std::vector<size_t> cams;
    } table[] = {
        {2, 0, {}}, {0, 0, {}}, {0, 7, {}}, {37, 0, {}},
        {1, 3, {1, 23}},  // a door and a board at once: both close-ups
    };
    // clang-format on
    for (const Row& r : table) {
        p.dorNum = r.door;
        p.infoNum = r.board;
        // Reset for each row, because a hold left by an earlier one would look like a hold from
        // this press.
        p.dontMove = false;
        p.BTNinfoCam();
        EXPECT_EQ(camerasOn(p.infCams), r.cams) << r.door << "/" << r.board;
        EXPECT_EQ(p.dontMove, !r.cams.empty()) << r.door << "/" << r.board;
        p.BTNexitInfoCam();
        // Longer than the 2.5 s of a door's close-up, so its timer has run out before another row
        // or the end of the test.
        runFor(3);
    }
}

// ---- The check button -----------------------------------------------------------------------

TEST_F(Views, EveryInspectionRowsCommonSteps) {
    auto& p = pl();
    struct Row {
        int checkNum;
        const char* zone;  // where the character stands when it presses
        bool exit;
        int camera;  // checkCams; -1 none
        int stand;   // Standpoints; -1 none
        // A null member pointer means that the row has no panel to check.
        engine::GameObject* player::*panel;
        // This is compared with the number of steps pressCheck saw, so a sequence that starts only
        // in a later frame would not be counted.
        size_t starts;  // sequences begun: the knife's cutscene, the club's spawner, the cell's
    } table[] = {
        {1, "colCh1", true, 0, 3, &player::tempUI, 0},
        {2, "colCh2", false, -1, -1, &player::quenlartCons, 0},
        {3, "colCh3", true, -1, -1, &player::safeboxUI, 0},
        {4, "colCh4", true, 2, 6, &player::heaterUI, 0},
        {5, "colCh5", true, 3, 2, nullptr, 0},
        {6, "colCh6", false, 4, 8, nullptr, 1},
        {7, "colCh7", true, 5, 12, nullptr, 0},
        {8, "colCh8", true, 6, 15, nullptr, 0},
        {9, "colCh9", false, 9, 17, nullptr, 1},
        {10, "colCh10", false, 10, 19, nullptr, 1},  // the cell's cutscene switches its close-up on
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.zone);
        engine::Vec3 z = object(r.zone).transform().position();
        // Only the zone's x and z are used; the character is put at height 0, whatever the height
        // of the zone's centre.
        p.agent->warp({z.x, 0, z.z});
        runFor(0.1);
        // Set after the frames above, so whatever those frames do to checkNum or dontMove cannot
        // decide the row.
        p.checkNum = r.checkNum;
        p.dontMove = false;
        setActive(p.btnCheck, true);
        pressCheck();
        EXPECT_FALSE(shown(p.btnCheck));
        EXPECT_EQ(shown(p.btnExitCheck), r.exit);
        EXPECT_EQ(camerasOn(p.checkCams),
                  r.camera < 0 ? std::vector<size_t>{} : std::vector<size_t>{size_t(r.camera)});
        if (r.panel) {
            EXPECT_TRUE(shown(p.*r.panel));
        }
        EXPECT_TRUE(p.dontMove);
        EXPECT_EQ(steps.size(), r.starts);
        for (const Step& s : steps) EXPECT_TRUE(s.held) << "held before the cutscene or game starts";
        if (r.stand >= 0) {
            engine::Vec3 goal = p.Standpoints[size_t(r.stand)]->transform().position();
            // The walk gets at most 600 frames and stops early within 0.05 of the standpoint. If
            // the character never arrives, the loop still ends and the check after it fails.
            for (int i = 0; i < 600 && engine::distance(p.object().transform().position(), goal) > 0.05f; ++i)
                eng->runFrame();
            EXPECT_LT(engine::distance(p.object().transform().position(), goal), 0.05f)
                << "walked while held";
        }
        p.BTNexitCheckCam();
        // These two are put away by hand so that the next row starts without them; the test of the
        // inspections' exit does not list them among what it closes.
        setActive(p.quenlartCons, false);
        setActive(p.objs, 24, false);
    }
}

TEST_F(Views, OtherInspectionNumbersDoNothing) {
    auto& p = pl();
    // 0 and 11 lie just outside the valid 1 to 10. The button staying visible shows that such a
    // press does not even get as far as hiding it.
    for (int n : {0, 11, -1, 77}) {
        p.checkNum = n;
        setActive(p.btnCheck, true);
        p.BTNcheck();
        EXPECT_TRUE(shown(p.btnCheck)) << n;
        EXPECT_FALSE(p.dontMove) << n;
        EXPECT_TRUE(camerasOn(p.checkCams).empty()) << n;
    }
}

TEST_F(Views, AClubScreenWithoutItsShipOffersTheExit) {
    // A scene whose club screen has no ship wired: the character is not held without a way out.
    auto& p = pl();
    // With the ship wired, inspection 9 shows no exit button, as its row in the common steps table
    // says; without it the exit must appear.
    p._tup = nullptr;
    p.checkNum = 9;
    p.BTNcheck();
    EXPECT_TRUE(shown(p.btnExitCheck));
    p.BTNexitCheckCam();
    EXPECT_FALSE(p.dontMove);
}

TEST_F(Views, TheKnifeLineFollowsTheCutscenesFirstStep) {
    auto& p = pl();
    p.checkNum = 6;
    pressCheck();
    // Stops the test here if no step was seen, since steps[0] on an empty vector is undefined.
    ASSERT_EQ(steps.size(), 1u);
    // The line is silent during the cutscene's first step and playing once the press returns, so
    // the press must start the cutscene first and the line second.
    EXPECT_FALSE(steps[0].knifeLine);
    EXPECT_TRUE(playing(p.auT, 12));
}

TEST_F(Views, TheClubsGameShowsItsPanelAndSound) {
    auto& p = pl();
    p.checkNum = 9;
    p.BTNcheck();
    EXPECT_TRUE(shown(p.objs[24]));
    EXPECT_TRUE(playing(p.ef, 47));
    EXPECT_EQ(running(dynamic_cast<game::tup*>(p._tup), "makeRutine"), 1u) << "the club's spawner runs";
}

TEST_F(Views, TheInspectionsExitClosesEverything) {
    auto& p = pl();
    p.checkNum = 4;
    p.BTNcheck();
    ASSERT_TRUE(p._dklp);
    dynamic_cast<game::dklp*>(p._dklp)->btn_AutoPlay_K();  // the recital plays on
    // Proves that the recital is running, without which the count of 0 at the end would show
    // nothing.
    ASSERT_EQ(running(dynamic_cast<game::dklp*>(p._dklp), "PlayNextClip"), 1u);
    // Inspection 4 itself opens only heaterUI and camera 2. Opening other panels and cameras 7 and
    // 10 as well checks that one exit closes them all, whichever inspection they belong to.
    for (engine::GameObject* o : {p.safeboxUI, p.tempUI, p.objs[23]}) setActive(o, true);
    setCamera(p.checkCams[7], true);
    setCamera(p.checkCams[10], true);
    p.BTNexitCheckCam();
    EXPECT_TRUE(camerasOn(p.checkCams).empty());
    for (engine::GameObject* o : {p.btnExitCheck, p.safeboxUI, p.heaterUI, p.tempUI, p.objs[23]})
        EXPECT_FALSE(shown(o)) << o->name();
    EXPECT_FALSE(p.dontMove);
    EXPECT_FALSE(shown(p.btnCheck)) << "the check is offered again only by entering its zone";
    EXPECT_EQ(running(dynamic_cast<game::dklp*>(p._dklp), "PlayNextClip"), 0u) << "the recital stops";
}

// ---- The machine ----------------------------------------------------------------------------

TEST_F(Views, TheMachinesSlotsLinesAndNotices) {
    // clang-format off
    struct Row {
        const char* label;
        int fuses, gears;             // carried
        // The four flags stand for objs[0] to objs[3]. In "three in", gear 1 is already filled, so
        // the carried gear goes to slot 2 and the carried fuse to slot 3, which makes 3 of 4.
        bool slots[4];                // filled before the press: gear 1, gear 2, fuse 1, fuse 2
        bool after[4];
        int fusesAfter, gearsAfter;
        // An icon goes in the press that fills the second slot of its kind. One fuse of two leaves
        // it showing, and "the last gear" keeps the fuse icon because that press fits no fuse,
        // though both fuse slots are full.
        bool fuseIcon, gearIcon;      // still in the bag
        bool fitted;                  // ef[43] plays
        // 59 is for an empty machine with nothing to fit, 62 for one partly filled after the
        // press, 63 for a whole one.
        int line;                     // auT, -1 none
        bool complete;
        int notice;                   // icoLog shown, -1 none
        const char* said;             // its words
    } table[] = {
        {"nothing carried, nothing fitted", 0, 0, {}, {}, 0, 0, true, true, false, 59, false, -1, ""},
        {"one fuse, no gear", 1, 0, {}, {false, false, true, false}, 0, 0, true, true, true, 62, false, 4,
         "Fitted into the machine: 1 of 4 parts in"},
        {"the second fuse", 1, 0, {false, false, true, false}, {false, false, true, true}, 0, 0, false, true, true, 62,
         false, 4, "Fitted into the machine: 2 of 4 parts in"},
        {"one gear only", 0, 1, {}, {true, false, false, false}, 0, 0, true, true, true, 62, false, 4,
         "Fitted into the machine: 1 of 4 parts in"},
        {"the second gear", 0, 1, {true, false, false, false}, {true, true, false, false}, 0, 0, true, false, true, 62,
         false, 4, "Fitted into the machine: 2 of 4 parts in"},
        {"both fuses at once", 2, 0, {}, {false, false, true, true}, 0, 0, false, true, true, 62, false, 4,
         "Fitted into the machine: 2 of 4 parts in"},
        {"three in", 1, 1, {true, false, false, false}, {true, true, true, false}, 0, 0, true, false, true, 62, false, 4,
         "Fitted into the machine: 3 of 4 parts in"},
        {"both counts 2 in one press", 2, 2, {}, {true, true, true, true}, 0, 0, false, false, true, 63, true, 0,
         "The machine is whole: all 4 parts in"},
        {"the last gear", 0, 1, {true, false, true, true}, {true, true, true, true}, 0, 0, true, false, true, 63, true, 0,
         "The machine is whole: all 4 parts in"},
        {"some fitted, nothing carried", 0, 0, {false, false, true, false}, {false, false, true, false}, 0, 0, true, true,
         false, 62, false, -1, ""},
    };
    // clang-format on
    for (const Row& r : table) {
        SCOPED_TRACE(r.label);
        auto& p = pl();
        for (size_t i = 0; i < 4; ++i) setActive(p.objs, i, r.slots[i]);
        // All rows share one scene, so sounds and notices are silenced first; otherwise one left
        // from an earlier row would pass for this row's result.
        for (auto* a : p.auT) a->stop();
        for (auto* n : p.icoLog) n->setActive(false);
        p.ef[43]->stop();
        p.fixSaba = false;
        p.fuseCount = r.fuses;
        p.gearCount = r.gears;
        setActive(p.icoFuse, true);
        setActive(p.icoGear, true);
        p.checkNum = 5;
        pressCheck();
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(shown(p.objs[i]), r.after[i]) << "slot " << i;
        EXPECT_EQ(p.fuseCount, r.fusesAfter);
        EXPECT_EQ(p.gearCount, r.gearsAfter);
        EXPECT_EQ(shown(p.icoFuse), r.fuseIcon);
        EXPECT_EQ(shown(p.icoGear), r.gearIcon);
        EXPECT_EQ(playing(p.ef, 43), r.fitted);
        for (int line : {59, 62, 63})
            EXPECT_EQ(playing(p.auT, size_t(line)), line == r.line) << "auT " << line;
        EXPECT_EQ(p.fixSaba, r.complete);
        for (size_t i = 0; i < p.icoLog.size(); ++i)
            EXPECT_EQ(shown(p.icoLog[i]), int(i) == r.notice) << "icoLog " << i;
        if (r.notice >= 0) {
            EXPECT_EQ(p.icoLog[size_t(r.notice)]->get<engine::TextLabel>()->text, r.said);
        }
        // The cutscene's first step, and the notice's timer.
        EXPECT_EQ(steps.size(), (r.complete ? 1u : 0u) + (r.notice >= 0 ? 1u : 0u));
        p.BTNexitCheckCam();
        // Just past the notice's 2 s.
        runFor(2.1);
        for (size_t i = 0; i < p.icoLog.size(); ++i)
            EXPECT_FALSE(shown(p.icoLog[i])) << "2 s later, icoLog " << i;
    }
}

TEST_F(Views, TheMachinesLinesDoNotRestartWhilePlaying) {
    auto& p = pl();
    p.checkNum = 5;
    p.BTNcheck();
    ASSERT_TRUE(playing(p.auT, 59));
    // Moves the clock on, so a restart by the second press would give a different start tick.
    runFor(1);
    int64_t began = p.auT[59]->startTicks();
    p.BTNcheck();
    EXPECT_EQ(p.auT[59]->startTicks(), began);
}

TEST_F(Views, ACompleteMachineVisitedAgain) {
    auto& p = pl();
    // Two of each fill all four slots in a single press.
    p.fuseCount = p.gearCount = 2;
    p.checkNum = 5;
    pressCheck();
    EXPECT_EQ(steps.size(), 2u) << "the cutscene and the notice's timer";
    p.BTNexitCheckCam();
    // Outlasts the 2 s notice, so one seen after the next press could only be new.
    runFor(3);
    pressCheck();  // a later visit: the line again, and the cutscene (which runs once) is asked again
    EXPECT_TRUE(playing(p.auT, 63));
    EXPECT_FALSE(playing(p.ef, 43)) << "nothing is fitted twice";
    EXPECT_FALSE(p.icoLog[0]->activeSelf()) << "the machine was whole before: no notice";
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_EQ(p.fuseCount + p.gearCount, 0);
}

TEST_F(Views, TheRunningMachineIsHeardFromTheMachine) {
    // The status tick sets the running machine's volume (ef[35]) by the distance to trans[1]:
    // that emitter must stand where the machine stands (their heights apart).
    auto& p = pl();
    engine::Vec3 machine = p.objs.at(4)->transform().position();
    engine::Vec3 emitter = p.trans.at(1)->transform().position();
    machine.y = emitter.y = 0;
    EXPECT_LT(engine::distance(machine, emitter), 0.5f);
}

// ---- The generator --------------------------------------------------------------------------

TEST_F(Views, TheGeneratorsSupplies) {
    // clang-format off
    struct Row {
        const char* label;
        bool oil, goz;          // carried
        bool hadOil, hadGoz;    // given before
        // When both supplies are handed over together only ef[22] is heard; ef[29] belongs to the
        // oil given by itself, before or after the goz.
        std::vector<size_t> effects;  // ef played
        size_t line;
        // True once both supplies are in, whether from this press or earlier ones. The last row
        // expects a start with nothing carried because ef[24] was stopped before the press.
        bool runs;
    } table[] = {
        {"nothing", false, false, false, false, {}, 10, false},
        {"the goz only", false, true, false, false, {22}, 8, false},
        {"the oil only", true, false, false, false, {29}, 9, false},
        {"both at once", true, true, false, false, {22}, 67, true},
        {"the oil after the goz", true, false, false, true, {29}, 67, true},
        {"the goz after the oil", false, true, true, false, {22}, 67, true},
        {"again, with nothing carried", false, false, true, true, {}, 67, true},
    };
    // clang-format on
    for (const Row& r : table) {
        SCOPED_TRACE(r.label);
        auto& p = pl();
        for (auto* a : p.auT) a->stop();
        for (size_t e : {22, 24, 29}) p.ef[e]->stop();
        // The bag icons are what marks the oil and the goz as carried; the jenHas flags below hold
        // what was given before.
        setActive(p.icoOil, r.oil);
        setActive(p.icoGoz, r.goz);
        p.jenHasOil = r.hadOil;
        p.jenHasGoz = r.hadGoz;
        // The trigger count keeps growing from row to row, so each row compares it with its own
        // starting value.
        int works = p._sim->AnimJen->triggerCount("work");
        p.checkNum = 7;
        p.BTNcheck();
        EXPECT_EQ(p.jenHasOil, r.oil || r.hadOil);
        EXPECT_EQ(p.jenHasGoz, r.goz || r.hadGoz);
        EXPECT_FALSE(shown(p.icoOil));
        EXPECT_FALSE(shown(p.icoGoz));
        for (size_t e : {22, 29}) {
            bool expected = std::find(r.effects.begin(), r.effects.end(), e) != r.effects.end();
            EXPECT_EQ(playing(p.ef, e), expected) << "ef " << e;
        }
        for (size_t line : {8, 9, 10, 67}) EXPECT_EQ(playing(p.auT, line), line == r.line) << "auT " << line;
        EXPECT_EQ(playing(p.ef, 24), r.runs);
        EXPECT_EQ(p._sim->AnimJen->triggerCount("work"), works + (r.runs ? 1 : 0));
        p.BTNexitCheckCam();
    }
}

TEST_F(Views, ASecondVisitDoesNotRestartTheRunningGenerator) {
    auto& p = pl();
    setActive(p.icoGoz, true);
    p.checkNum = 7;
    p.BTNcheck();
    EXPECT_TRUE(playing(p.auT, 8));
    p.BTNexitCheckCam();
    runFor(3);
    setActive(p.icoOil, true);
    p.BTNcheck();
    EXPECT_TRUE(playing(p.ef, 29));
    EXPECT_TRUE(playing(p.auT, 67));
    int64_t running = p.ef[24]->startTicks();
    p.BTNexitCheckCam();
    runFor(3);
    p.BTNcheck();
    EXPECT_TRUE(playing(p.auT, 67));
    // The spoken line does begin anew on this visit: its start tick is the present one.
    EXPECT_EQ(p.auT[67]->startTicks(), eng->clock().now);
    // One trigger for each of the two presses made with both supplies in; the first press, with
    // the goz alone, adds none. The animation is thus triggered again on a return visit while
    // ef[24] runs on.
    EXPECT_EQ(p._sim->AnimJen->triggerCount("work"), 2);
    EXPECT_EQ(p.ef[24]->startTicks(), running) << "the running sound is not restarted";
    EXPECT_FALSE(playing(p.ef, 22) || playing(p.ef, 29));
}

// ---- The remarks ----------------------------------------------------------------------------

TEST_F(Views, TheRemarksAtTheHeaterAndTheCloseUp) {
    // clang-format off
    struct Row {
        int checkNum;
        size_t line;
        bool draw;       // the one-in-two draw comes out as 1
        int fixed;       // fixedHeater
        bool saying;     // the line plays already
        bool started;    // the line (re)starts
    } table[] = {
        {4, 75, true, 0, false, true},
        {4, 75, false, 0, false, false},
        {4, 75, true, 1, false, false},  // never once the heater is fixed
        {4, 75, true, 0, true, false},   // not over itself
        {8, 50, true, 0, false, true},
        {8, 50, false, 0, false, false},
        {8, 50, true, 1, false, true},   // the heater has nothing to do with it
        {8, 50, true, 0, true, false},
    };
    // clang-format on
    for (const Row& r : table) {
        SCOPED_TRACE(std::to_string(r.checkNum) + (r.draw ? " drawn 1" : " drawn 0") + " fixed " +
                     std::to_string(r.fixed) + (r.saying ? " saying" : ""));
        auto& p = pl();
        p.auT[r.line]->stop();
        if (r.saying) p.auT[r.line]->play();
        // Puts half a second between an earlier start and the press, so that a restart shows as a
        // changed start tick.
        runFor(0.5);
        int64_t before = p.auT[r.line]->startTicks();
        p.fixedHeater = r.fixed;
        // Seeded after the frames above have run, since a draw made in one of them would use up
        // the prepared one.
        nextDrawIs(r.draw);
        p.checkNum = r.checkNum;
        p.BTNcheck();
        EXPECT_EQ(p.auT[r.line]->startTicks() != before, r.started);
        // A line already playing must still be playing, with its old start tick, which tells "left
        // alone" from "stopped" and from "restarted".
        EXPECT_EQ(playing(p.auT, r.line), r.started || r.saying);
        p.BTNexitCheckCam();
    }
}

}  // namespace
