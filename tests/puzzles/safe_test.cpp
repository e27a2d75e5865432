// The keypad safe: the code compared whole, the opening step by step at its exact times, the
// input kept through an exit, the remark that never plays over itself, very long inputs, and
// the piece that can be won once only, in play and after Continue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store.h"
#include "puzzle_scene.h"
#include "puzzles/puzzles.h"
#include "puzzles/settings.h"

namespace {

using game::PieceMark;
using game::PuzzleLine;
using game::PuzzleSfx;
using game::SafeProp;
using game::Sfx;
using puzzles_test::PuzzleScene;

// The code comes from the game's settings, and the attempts below are built from it, so most of a
// change carries over by itself. Two things must hold: the code has four digits, since "12345"
// after it must make nine, and it does not read the same backwards, since its reverse is used as a
// wrong code.
const std::string kCode(game::settings::kSafeCode);

class Safe : public PuzzleScene {
protected:
    explicit Safe(bool withWorld = false) : PuzzleScene(withWorld) {}
    engine::Store& store() { return eng->store(); }
    /// What the check button at the safe does: the panel and the exit button shown, the
    /// character held. dudi's stage is 2, as it is whenever the safe is offered.
    void openSafe() {
        p->_dudi->talk = 2;
        p->btnCheck->setActive(false);
        p->btnExitCheck->setActive(true);
        p->safeboxUI->setActive(true);
        p->dontMove = true;
    }
    // Each character is pressed on the button that carries it as its argument, so "12" makes two
    // presses and an empty string makes none. The panel has to be shown first, because press()
    // passes over hidden buttons and fails the test when it finds no visible one.
    void type(const std::string& keys) {
        for (char k : keys) press("OnNumberClicked", std::string(1, k));
    }
    void check() { press("OnCheckButtonClicked"); }
    bool prop(size_t i) { return on(p->objs[i]); }
    const std::string& display() { return p->displayText->text; }
};

TEST_F(Safe, SolvedItClosesItsViewAsTheExitButtonDoes) {
    openSafe();
    showWhatTheExitCloses();
    type(kCode);
    check();
    expectClosedAsTheExitDoes();
}

TEST_F(Safe, TheRightCodeOpensItAndTheStepsFollowAtTwoAndFourSeconds) {
    openSafe();
    type(kCode);
    EXPECT_EQ(display(), kCode);
    EXPECT_TRUE(playing(p->ef[PuzzleSfx::kKeyClick]));
    check();

    // At once: the door open, the piece shining, the view closed, the character free.
    EXPECT_FALSE(prop(SafeProp::kClosedDoor));
    // No frame has run since check(), so everything tested up to the first frames() call happens
    // inside the button's own handler.
    EXPECT_TRUE(prop(SafeProp::kOpenDoor));
    EXPECT_TRUE(prop(SafeProp::kPieceGlow));
    EXPECT_FALSE(prop(SafeProp::kLockedLamp));
    EXPECT_TRUE(prop(SafeProp::kBolts));
    EXPECT_FALSE(on(p->safeboxUI));
    EXPECT_FALSE(on(p->btnExitCheck));
    EXPECT_FALSE(on(p->btnCheck));
    EXPECT_FALSE(p->dontMove);
    EXPECT_TRUE(playing(p->auT[PuzzleLine::kSafeOpens]));
    EXPECT_TRUE(playing(p->ef[PuzzleSfx::kSafeOpens]));
    EXPECT_EQ(p->inputNumber, "");
    EXPECT_EQ(display(), "");

    // 119 frames stop one frame short of 2 s and the next one completes it. Another 119 and 1
    // bring the total to 240 frames, which is 4 s. Looking on both sides of each edge catches a
    // step that comes a single frame early or late.
    frames(2 * 60 - 1);
    EXPECT_TRUE(prop(SafeProp::kBolts)) << "the bolts go at 2 s, not before";
    frames(1);
    EXPECT_FALSE(prop(SafeProp::kBolts));

    frames(2 * 60 - 1);
    EXPECT_EQ(p->lohCount, 0) << "the piece is handed over at 4 s, not before";
    EXPECT_TRUE(prop(SafeProp::kPieceGlow));
    EXPECT_FALSE(on(p->tikmap[PieceMark::kDudi]));
    EXPECT_FALSE(store().has("dv_dudi"));
    frames(1);
    EXPECT_EQ(p->lohCount, 1);
    EXPECT_FALSE(prop(SafeProp::kPieceGlow));
    EXPECT_TRUE(on(p->icoLog[game::Notice::kPiece]));
    EXPECT_TRUE(playing(p->ef[Sfx::kPieceFound]));
    EXPECT_TRUE(playing(p->ef[PuzzleSfx::kPieceFound2]));
    EXPECT_TRUE(on(p->tikmap[PieceMark::kDudi]));
    EXPECT_EQ(store().get("dv_dudi"), 2) << "the opening is the save point of dudi's milestone";
    EXPECT_TRUE(on(p->daveLog));
    EXPECT_FALSE(p->dontMove);

    frames(2 * 60);
    EXPECT_FALSE(on(p->icoLog[game::Notice::kPiece])) << "the notice goes 2 s after it came";
    EXPECT_EQ(p->lohCount, 1);
}

TEST_F(Safe, AnythingButTheWholeCodeIsWrongAndEmptied) {
    std::string reversed(kCode.rbegin(), kCode.rend());
    struct Attempt {
        const char* label;
        std::string keys;
    };
    // Each row would pass some looser comparison: looking at the first digits alone would accept
    // the code with a digit added, looking at the last digits alone would accept the "5" before
    // the code, and ignoring the order would accept the reverse.
    const Attempt attempts[] = {
        {"the code and one digit more", kCode + "1"},
        {"nothing typed", ""},
        {"the code without its last digit", kCode.substr(0, kCode.size() - 1)},
        {"a digit, then the code", "5" + kCode},
        {"the code backwards", reversed},
    };
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.label);
        load();
        openSafe();
        type(a.keys);
        check();
        EXPECT_TRUE(playing(p->ef[PuzzleSfx::kWrongCode]));
        EXPECT_EQ(display(), "");
        EXPECT_EQ(p->inputNumber, "");
        EXPECT_TRUE(prop(SafeProp::kClosedDoor));
        EXPECT_FALSE(prop(SafeProp::kOpenDoor));
        EXPECT_TRUE(on(p->safeboxUI)) << "the keypad stays open for another try";
        EXPECT_TRUE(p->dontMove);
        EXPECT_EQ(eng->scheduler().count(*p, "safeboxDelay"), 0u);
        // Five seconds go past the 4 s at which the piece would be handed over, so an opening
        // begun by mistake would show in the count.
        seconds(5);
        EXPECT_EQ(p->lohCount, 0);
    }
}

TEST_F(Safe, TwoDigitsStayThroughAnExitAndTheLastTwoOpenIt) {
    openSafe();
    type(kCode.substr(0, 2));
    // The exit button hides the panel and lets the character go; what was typed stays.
    p->safeboxUI->setActive(false);
    p->btnExitCheck->setActive(false);
    p->dontMove = false;
    seconds(3);
    // openSafe() shows the panel without touching the input, so the two digits now on the display
    // are those kept from before the exit.
    openSafe();
    EXPECT_EQ(display(), kCode.substr(0, 2));
    type(kCode.substr(2));
    EXPECT_EQ(display(), kCode);
    check();
    EXPECT_TRUE(prop(SafeProp::kOpenDoor));
    seconds(4);
    EXPECT_EQ(p->lohCount, 1);
}

TEST_F(Safe, TheWrongCodeRemarkFollowsSomeWrongCodesAndNeverPlaysOverItself) {
    openSafe();
    engine::AudioSource* remark = p->auT[PuzzleLine::kWrongCode];
    int64_t lastStart = -1;
    int starts = 0;
    // A wrong code every few frames, far quicker than the remark lasts.
    for (int attempt = 0; attempt < 90; ++attempt) {
        bool wasPlaying = remark->isPlaying();
        type("1");
        check();
        // A remark that plays on across several attempts keeps its start tick, so a start is
        // counted when the tick differs from the last one seen, and -1 lets the first one count.
        // wasPlaying has to be read before the presses, because afterwards it would be true for a
        // fresh start too.
        if (remark->isPlaying() && remark->startTicks() != lastStart) {
            EXPECT_FALSE(wasPlaying) << "attempt " << attempt << " started the remark over itself";
            lastStart = remark->startTicks();
            ++starts;
        }
        frames(5);
    }
    // 90 draws of one in three: the remark came more than once, and was held back in between.
    EXPECT_GE(starts, 2);
    // With nothing held back, about 90 / 3 = 30 starts would be expected, so a lower number points
    // to draws that came while the remark still played.
    EXPECT_LT(starts, 30);
}

TEST_F(Safe, TheEndOfTheOpeningLetsTheCharacterGoEvenIfTheBagWasOpenedMeanwhile) {
    openSafe();
    type(kCode);
    check();
    seconds(1);
    press("Btn_BagOpen");  // the bag holds the character...
    EXPECT_TRUE(p->dontMove);
    seconds(3);
    EXPECT_FALSE(p->dontMove) << "...and the handed-over piece lets it go";
}

TEST_F(Safe, AVeryLongInputShowsItsEndAndIsStillComparedWhole) {
    struct Input {
        const char* label;
        std::string key;  ///< the text one press passes
        int presses;
    };
    const Input inputs[] = {
        {"thousands of presses", "7", 5000},
        {"one press of a long text", std::string(100000, '9'), 1},
        {"two-byte characters", "\xC3\xA9", 40},        // é
        {"three-byte characters", "\xE2\x82\xAC", 40},  // €
        {"the code, then thousands more", kCode, 2000},
    };
    for (const Input& in : inputs) {
        SCOPED_TRACE(in.label);
        load();
        openSafe();
        for (int i = 0; i < in.presses; ++i) p->OnNumberClicked(in.key);
        ASSERT_EQ(p->inputNumber.size(), in.key.size() * size_t(in.presses));
        const std::string& shown = display();
        EXPECT_LE(shown.size(), 10u) << "the display holds ten characters";
        ASSERT_EQ(shown.substr(0, 3), "...");
        // The three dots leave at most seven bytes for the tail. Whole characters of two bytes
        // ("é") or three bytes ("€") fill at most six of them, so those rows show nine bytes at
        // most.
        std::string tail = shown.substr(3);
        EXPECT_EQ(p->inputNumber.compare(p->inputNumber.size() - tail.size(), tail.size(), tail), 0)
            << "it shows the input's end";
        ASSERT_FALSE(tail.empty());
        // In UTF-8 the bytes after a character's first have the form 10xxxxxx. For "é", 0xA9 &
        // 0xC0 gives 0x80 and is refused as a beginning, while 0xC3 & 0xC0 gives 0xC0 and passes.
        EXPECT_NE(static_cast<unsigned char>(tail[0]) & 0xC0, 0x80) << "no character is cut in two";
        check();
        EXPECT_TRUE(prop(SafeProp::kClosedDoor));
        EXPECT_EQ(p->inputNumber, "");
        // Clearing a string usually keeps its buffer, so an empty input is not proof enough and
        // the capacity is compared with a new string's.
        EXPECT_EQ(p->inputNumber.capacity(), std::string().capacity())
            << "the long input's memory is given back";
        EXPECT_EQ(display(), "");
    }
}

TEST_F(Safe, TheCodeFitsTheDisplayAsItIs) {
    openSafe();
    type(kCode + "12345");
    EXPECT_EQ(display(), kCode + "12345") << "nine digits are shown whole";
}

/// The safe in the town, with the physics that reports the zones the character stands in.
class SafeInTown : public Safe {
protected:
    SafeInTown() : Safe(true) {}
    void SetUp() override {
        if (!eng->navigation().available()) GTEST_SKIP() << "no navigation mesh";
    }
    /// Puts the character on the ground under an object by a direct move; the zones report.
    void standAt(const std::string& name) {
        engine::Vec3 at = object(name).transform().position();
        at.y = 0;
        // The agent is off while the position is set, so the move is a plain jump and not a walk,
        // and it is on again before the frames in which the zones report.
        p->agent->setEnabled(false);
        p->object().transform().setPosition(at);
        p->agent->setEnabled(true);
        frames(2);
    }
};

TEST_F(SafeInTown, ItsCheckIsOfferedUntilItIsOpenedAndNeverAgain) {
    p->_dudi->talk = 2;
    standAt("colCh3");
    EXPECT_TRUE(on(p->btnCheck));
    EXPECT_EQ(p->checkNum, 3);
    openSafe();
    type(kCode);
    check();
    seconds(4);
    ASSERT_EQ(p->lohCount, 1);
    // The character steps away first, so that the next move enters the safe's zone anew instead of
    // staying in it.
    standAt("stand0");
    standAt("colCh3");
    EXPECT_FALSE(on(p->btnCheck)) << "the open safe offers nothing more";
    EXPECT_FALSE(object("colCh3").visible());
    seconds(10);
    EXPECT_EQ(p->lohCount, 1);
}

TEST_F(SafeInTown, AfterContinueWithDudisMilestoneItStandsOpenAndEmptyAndOffersNothing) {
    // The store is what load() keeps, so the milestones are written before it. roadG() then
    // applies them to the fresh scene, which is why it has to come after load().
    store().set("dv_lbig", 1);
    store().set("dv_dudi", 2);
    load();
    save->roadG();
    EXPECT_EQ(p->lohCount, 1) << "the milestone counts the safe's piece";
    EXPECT_FALSE(prop(SafeProp::kClosedDoor));
    EXPECT_TRUE(prop(SafeProp::kOpenDoor));
    EXPECT_FALSE(prop(SafeProp::kBolts));
    EXPECT_FALSE(prop(SafeProp::kPieceGlow));
    EXPECT_FALSE(prop(SafeProp::kLockedLamp));
    // The test has not set this stage itself: it came back with the saved milestone. With the
    // stage right for an offer, the missing check button below must come from the safe being open
    // already.
    ASSERT_EQ(p->_dudi->talk, 2);
    standAt("stand0");
    standAt("colCh3");
    EXPECT_FALSE(on(p->btnCheck)) << "the safe cannot be opened a second time";
}

TEST_F(SafeInTown, ContinueWithoutDudisMilestoneLeavesItClosed) {
    store().set("dv_lbig", 1);
    load();
    save->roadG();
    EXPECT_TRUE(prop(SafeProp::kClosedDoor));
    EXPECT_FALSE(prop(SafeProp::kOpenDoor));
    EXPECT_TRUE(prop(SafeProp::kBolts));
    EXPECT_TRUE(prop(SafeProp::kLockedLamp));
    p->_dudi->talk = 2;
    standAt("stand0");
    standAt("colCh3");
    EXPECT_TRUE(on(p->btnCheck));
}

}  // namespace
