// The heater: each valve and switch adds its heat while open and shows it; the status tick,
// every half second from the scene's start, shows the value and fixes the heater only when it
// stands at 37 at a tick; after that the controls still turn and nothing more happens.
#include <gtest/gtest.h>

#include <string>

#include "puzzle_scene.h"
#include "puzzles/puzzles.h"

namespace {

using game::PuzzleSfx;
using game::VoiceLine;
using puzzles_test::PuzzleScene;

class Heater : public PuzzleScene {
protected:
    /// What the check button at the heater does: the panel shown, the character held.
    void openHeater() {
        p->_ham->talk = 1;
        p->heaterUI->setActive(true);
        p->btnExitCheck->setActive(true);
        p->dontMove = true;
    }
    /// Runs to the frame of the next status tick (they come at every whole half second from
    /// the scene's start, which is time 0 here); the tick has run when this returns.
    void toNextTick() {
        int frame = int(eng->clock().frame);
        frames(30 - frame % 30);
    }
    const std::string& heatShown() { return p->heatText->text; }
    void fixIt() {
        press("btnVal2");
        press("btnVal3");
        press("btnVal5");
    }
};

TEST_F(Heater, EachControlAddsItsHeatWhileOpenAndShowsIt) {
    struct Control {
        const char* handler;
        int amount;
        bool game::player::*open;
        engine::Animator* game::player::*valve;  // or
        engine::GameObject* game::player::*lamp;
        size_t sound;
    };
    const Control controls[] = {
        {"btnVal1", 18, &game::player::openVal1, &game::player::animVal1, nullptr, PuzzleSfx::kValveTurned},
        {"btnVal2", 20, &game::player::openVal2, &game::player::animVal2, nullptr, PuzzleSfx::kValveTurned},
        {"btnVal3", 15, &game::player::openVal3, &game::player::animVal3, nullptr, PuzzleSfx::kValveTurned},
        {"btnVal4", 5, &game::player::openVal4, nullptr, &game::player::lightOn1, PuzzleSfx::kSwitchFlipped},
        {"btnVal5", 2, &game::player::openVal5, nullptr, &game::player::lightOn2, PuzzleSfx::kSwitchFlipped},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.handler);
        load();
        openHeater();
        press(c.handler);
        EXPECT_EQ(p->heatInt, c.amount);
        EXPECT_TRUE(p->*c.open);
        EXPECT_TRUE(playing(p->ef[c.sound]));
        if (c.valve) {
            EXPECT_EQ((p->*c.valve)->triggerCount("open"), 1);
            EXPECT_EQ((p->*c.valve)->triggerCount("close"), 0);
        } else {
            EXPECT_TRUE(on(p->*c.lamp));
        }
        frames(2 * 60);  // the sound has ended
        press(c.handler);
        EXPECT_EQ(p->heatInt, 0);
        EXPECT_FALSE(p->*c.open);
        EXPECT_TRUE(playing(p->ef[c.sound]));
        if (c.valve) {
            EXPECT_EQ((p->*c.valve)->triggerCount("open"), 1);
            EXPECT_EQ((p->*c.valve)->triggerCount("close"), 1);
        } else {
            EXPECT_FALSE(on(p->*c.lamp));
        }
        EXPECT_EQ(p->fixedHeater, 0);
    }
}

TEST_F(Heater, ValvesTwoAndThreeWithSwitchFiveFixItAtTheNextTick) {
    openHeater();
    seconds(1);  // the tick at 1 s has run
    fixIt();
    EXPECT_EQ(p->heatInt, 37);
    EXPECT_EQ(heatShown(), "0") << "the handlers do not write the display";
    frames(29);
    EXPECT_EQ(p->fixedHeater, 0);
    EXPECT_FALSE(on(p->coverHM));
    frames(1);  // 1.5 s: the next tick
    EXPECT_EQ(heatShown(), "37");
    EXPECT_EQ(p->fixedHeater, 1);
    EXPECT_TRUE(on(p->coverHM));
    EXPECT_TRUE(playing(p->auT[VoiceLine::kHeaterFixed]));
    int64_t said = p->auT[VoiceLine::kHeaterFixed]->startTicks();
    seconds(3);
    EXPECT_EQ(p->auT[VoiceLine::kHeaterFixed]->startTicks(), said) << "the line is said once";
}

TEST_F(Heater, ThirtySevenBetweenTwoTicksDoesNotFixItAndComingBackLaterDoes) {
    openHeater();
    seconds(1);
    fixIt();  // 37...
    frames(10);
    press("btnVal4");  // ...and 42 before the next tick
    toNextTick();
    EXPECT_EQ(heatShown(), "42");
    EXPECT_EQ(p->fixedHeater, 0);
    EXPECT_FALSE(on(p->coverHM));
    press("btnVal4");  // back to 37
    toNextTick();
    EXPECT_EQ(p->fixedHeater, 1);
    EXPECT_TRUE(on(p->coverHM));
}

TEST_F(Heater, OnceFixedTheControlsStillTurnAndNothingElseHappens) {
    openHeater();
    fixIt();
    toNextTick();
    ASSERT_EQ(p->fixedHeater, 1);
    int64_t said = p->auT[VoiceLine::kHeaterFixed]->startTicks();
    seconds(3);
    press("btnVal1");
    EXPECT_EQ(p->heatInt, 55);
    EXPECT_TRUE(playing(p->ef[PuzzleSfx::kValveTurned]));
    EXPECT_EQ(p->animVal1->triggerCount("open"), 1);
    toNextTick();
    EXPECT_EQ(heatShown(), "55");
    press("btnVal1");  // 37 again
    toNextTick();
    EXPECT_EQ(heatShown(), "37");
    EXPECT_EQ(p->fixedHeater, 1);
    EXPECT_TRUE(on(p->coverHM));
    EXPECT_EQ(p->auT[VoiceLine::kHeaterFixed]->startTicks(), said) << "no second fix, no second line";
}

}  // namespace
