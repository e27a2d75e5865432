// The temperature panel: the right order opens the small room and its cutscene runs step by
// step at its exact times; any other attempt is refused and reset with one remark drawn from
// four; a digit counts once; a set panel stays silent, in play and after Continue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/store.h"
#include "puzzle_scene.h"
#include "puzzles/puzzles.h"
#include "puzzles/settings.h"

namespace {

using game::PieceMark;
using game::PuzzleLine;
using game::PuzzleSfx;
using game::Sfx;
using puzzles_test::PuzzleScene;

// The tests need an order of three different digits from 1 to 4. They cut it after two, put the
// unused digit in place of the last, and expect six arrangements of it.
const std::string kOrder(game::settings::kTemperatureOrder);

class Temperature : public PuzzleScene {
protected:
    /// What the check button at the panel does: its close-up camera, the panel and the exit
    /// button shown, the character held. vadi's stage is 1, as it is whenever it is offered.
    void openPanel() {
        p->_vadi->talk = 1;
        p->btnCheck->setActive(false);
        p->btnExitCheck->setActive(true);
        p->checkCams[0]->object().setActive(true);
        p->tempUI->setActive(true);
        p->dontMove = true;
    }
    void type(const std::string& digits) {
        for (char d : digits) press(std::string("btnTmp") + d);
    }
    void confirm() { press("btnTmp5"); }
    /// The lamp each digit's button lights, as the panel is wired.
    engine::GameObject* lamp(char digit) {
        // The lamps' numbers do not follow the digits: '1' lights tmplight3, '2' tmplight4, '3'
        // tmplight2 and '4' tmplight1. The digit minus '1' is the index, so '3' gives index 2, and
        // a character outside '1' to '4' would read past the table.
        engine::GameObject* lamps[] = {p->tmplight3, p->tmplight4, p->tmplight2, p->tmplight1};
        return lamps[digit - '1'];
    }
    static std::string missingDigit() {
        // The first digit of the four that the order does not use is returned. Callers take its
        // first character as a lamp's digit, so the order must leave one out.
        for (char d : std::string("1234"))
            if (kOrder.find(d) == std::string::npos) return std::string(1, d);
        return "";
    }
    /// Makes the game's next draw from 0 to 3 come out as `value`.
    void nextDrawIs(int value) {
        // Seeds are tried from 1 upwards on a separate generator until one gives the wanted value
        // as its first draw, and the game's generator is then restarted with that seed. This holds
        // for the very next draw and no further, so call it right before the press that draws. A
        // value outside 0 to 3 would keep the loop running without end.
        for (uint64_t seed = 1;; ++seed) {
            engine::Random r(seed);
            if (r.range(0, 4) == value) {
                eng->random().reseed(seed);
                return;
            }
        }
    }
    int remarksPlaying() {
        int n = 0;
        for (size_t line : {PuzzleLine::kWrongOrder0, PuzzleLine::kWrongOrder1, PuzzleLine::kWrongOrder2,
                            PuzzleLine::kWrongOrder3})
            n += playing(p->auT[line]) ? 1 : 0;
        return n;
    }
};

TEST_F(Temperature, SolvedItClosesItsViewAsTheExitButtonDoes) {
    openPanel();
    showWhatTheExitCloses();
    type(kOrder);
    confirm();
    expectClosedAsTheExitDoes();
}

TEST_F(Temperature, TheRightOrderOpensTheRoomAndTheCutsceneCountsThePieceAtThirteenSeconds) {
    openPanel();
    type(kOrder);
    confirm();

    // The confirm: sounds, the save, the view closed, the room's camera on and its door open.
    EXPECT_TRUE(playing(p->ef[PuzzleSfx::kRightOrder1]));
    EXPECT_TRUE(playing(p->ef[PuzzleSfx::kRightOrder2]));
    EXPECT_TRUE(playing(p->auT[PuzzleLine::kRightOrder]));
    EXPECT_TRUE(p->tempFix);
    EXPECT_FALSE(on(p->tempUI));
    EXPECT_FALSE(on(p->btnExitCheck));
    EXPECT_FALSE(on(p->btnCheck));
    EXPECT_FALSE(p->checkCams[0]->isOn());
    EXPECT_TRUE(on(p->demoTempCam));
    EXPECT_EQ(p->AnimTempDor->triggerCount("open"), 1);
    // The save comes at the confirm, 13 s before the piece is counted in play. A game continued
    // from this save still has the piece, because the milestone itself counts it, as the last test
    // shows.
    EXPECT_EQ(eng->store().get("dv_vadi"), 1) << "saved as soon as the order is taken";
    EXPECT_TRUE(on(p->daveLog));
    EXPECT_EQ(p->tmpstr, kOrder);
    for (char d : kOrder) EXPECT_TRUE(on(lamp(d))) << "the lamps of the order stay lit: " << d;
    EXPECT_FALSE(p->dontMove) << "the first 3 s the character can walk";

    // The edges are met frame by frame: 179 + 1 = 180 frames make 3 s, 539 + 1 more bring 720 or
    // 12 s, and 59 + 1 more bring 780 or 13 s.
    frames(3 * 60 - 1);
    EXPECT_FALSE(p->dontMove);
    EXPECT_FALSE(playing(p->auT[PuzzleLine::kTemperatureRoom]));
    frames(1);  // 3 s
    EXPECT_TRUE(p->dontMove);
    EXPECT_TRUE(playing(p->auT[PuzzleLine::kTemperatureRoom]));

    frames(9 * 60 - 1);
    EXPECT_TRUE(on(p->lohObjTemp));
    EXPECT_TRUE(p->dontMove);
    frames(1);  // 12 s
    EXPECT_FALSE(on(p->lohObjTemp));

    frames(60 - 1);
    EXPECT_TRUE(on(p->demoTempCam));
    EXPECT_EQ(p->lohCount, 0);
    frames(1);  // 13 s
    EXPECT_FALSE(on(p->demoTempCam));
    EXPECT_EQ(p->lohCount, 1);
    EXPECT_TRUE(playing(p->ef[Sfx::kPieceFound]));
    EXPECT_TRUE(playing(p->ef[PuzzleSfx::kPieceFound2]));
    EXPECT_TRUE(on(p->icoLog[game::Notice::kPiece]));
    EXPECT_TRUE(on(p->tikmap[PieceMark::kVadi]));
    EXPECT_FALSE(p->dontMove);
    EXPECT_EQ(eng->scheduler().count(*p, "tempInside"), 0u);
}

TEST_F(Temperature, EveryOtherAttemptIsRefusedAndResetWithOneRemark) {
    struct Attempt {
        std::string label, digits;
    };
    std::vector<Attempt> attempts = {
        {"the order, then the fourth button", kOrder + missingDigit()},
        {"nothing pressed", ""},
        {"two of the three", kOrder.substr(0, 2)},
        {"the fourth instead of the last", kOrder.substr(0, 2) + missingDigit()},
    };
    std::string other = kOrder;
    // next_permutation() runs through all the arrangements only when it starts from the sorted
    // one, and it returns false after the last.
    std::sort(other.begin(), other.end());
    do {
        if (other != kOrder) attempts.push_back({"the three in the order " + other, other});
    } while (std::next_permutation(other.begin(), other.end()));
    // Four attempts are listed by hand, and three different digits have 3! = 6 arrangements, of
    // which five are not the order: 4 + 5 = 9. An order with a repeated digit would give fewer and
    // stop here.
    ASSERT_EQ(attempts.size(), 9u);

    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.label);
        load();
        openPanel();
        type(a.digits);
        confirm();
        EXPECT_TRUE(playing(p->ef[PuzzleSfx::kWrongOrder]));
        EXPECT_EQ(p->tmpstr, "");
        // The flags matter as much as the text: a digit whose flag stayed set would be ignored
        // when pressed again, and the right order typed at the end of this loop could not be
        // completed.
        EXPECT_FALSE(p->PushedTmpBtn1 || p->PushedTmpBtn2 || p->PushedTmpBtn3 || p->PushedTmpBtn4);
        for (engine::GameObject* l : {p->tmplight1, p->tmplight2, p->tmplight3, p->tmplight4})
            EXPECT_FALSE(on(l));
        EXPECT_EQ(remarksPlaying(), 1);
        EXPECT_FALSE(p->tempFix);
        EXPECT_TRUE(on(p->tempUI)) << "the panel stays open for another try";
        EXPECT_FALSE(on(p->daveLog)) << "no save point";
        // The next attempt starts from nothing: the right order now opens the room.
        type(kOrder);
        confirm();
        EXPECT_TRUE(p->tempFix);
    }
}

TEST_F(Temperature, TheRemarkIsTheOneDrawnAndOnlyTheFirstWaitsForItself) {
    struct Row {
        int drawn;
        size_t line;
        bool restartsOverItself;
    };
    const Row rows[] = {
        {0, PuzzleLine::kWrongOrder0, false},
        {1, PuzzleLine::kWrongOrder1, true},
        {2, PuzzleLine::kWrongOrder2, true},
        {3, PuzzleLine::kWrongOrder3, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.drawn);
        load();
        openPanel();
        // The draw is fixed after the load and the opening of the panel, directly before the
        // confirm. Confirming with nothing pressed is already a wrong attempt, so no digits are
        // needed to get a remark.
        nextDrawIs(r.drawn);
        confirm();
        ASSERT_TRUE(playing(p->auT[r.line]));
        EXPECT_EQ(remarksPlaying(), 1);
        int64_t first = p->auT[r.line]->startTicks();
        // Ten frames are a sixth of a second. They also move the clock on, so that a remark
        // started again would have a different start tick from the first.
        frames(10);  // the remark still plays
        nextDrawIs(r.drawn);
        confirm();
        EXPECT_EQ(p->auT[r.line]->startTicks() != first, r.restartsOverItself);
    }
}

// Whichever remark is drawn, the first wrong try is spoken of as a first try: no remark of the
// four speaks of an earlier one.
TEST_F(Temperature, TheRemarkOnAFirstWrongTryDoesNotSpeakOfAnEarlierOne) {
    // The words are looked for in lower case and anywhere in the caption, so a capital letter
    // hides none of them and "neither" would count as "either".
    const char* earlier[] = {"again", "either", "once more", "another time"};
    for (int drawn = 0; drawn < 4; ++drawn) {
        SCOPED_TRACE(drawn);
        load();
        openPanel();
        nextDrawIs(drawn);
        confirm();
        std::string said;
        for (size_t line : {PuzzleLine::kWrongOrder0, PuzzleLine::kWrongOrder1, PuzzleLine::kWrongOrder2,
                            PuzzleLine::kWrongOrder3})
            if (playing(p->auT[line])) said = p->auT[line]->clip.caption;
        // An empty caption would contain none of the words and pass unnoticed, so it is ruled out
        // first.
        ASSERT_FALSE(said.empty());
        std::string lower = said;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        for (const char* word : earlier) EXPECT_EQ(lower.find(word), std::string::npos) << said;
    }
}

TEST_F(Temperature, ADigitPressedTwiceCountsOnceAndSoundsOnce) {
    openPanel();
    press("btnTmp3");
    int64_t sounded = p->ef[PuzzleSfx::kTemperatureKey]->startTicks();
    frames(5);
    press("btnTmp3");
    EXPECT_EQ(p->tmpstr, "3");
    EXPECT_EQ(p->ef[PuzzleSfx::kTemperatureKey]->startTicks(), sounded);
    EXPECT_TRUE(p->PushedTmpBtn3);
    EXPECT_TRUE(on(p->tmplight2));
}

TEST_F(Temperature, OnceSetItsConfirmIsSilentAndOnlyTheFourthButtonStillLightsOnce) {
    openPanel();
    type(kOrder);
    confirm();
    seconds(14);
    ASSERT_EQ(p->lohCount, 1);
    openPanel();
    std::vector<int64_t> before;
    for (size_t s : {PuzzleSfx::kWrongOrder, PuzzleSfx::kRightOrder1, PuzzleSfx::kRightOrder2})
        before.push_back(p->ef[s]->startTicks());
    // Without these frames a sound started again could carry the same tick as before, and the
    // comparison below would not notice it.
    frames(5);
    confirm();
    std::vector<int64_t> after;
    for (size_t s : {PuzzleSfx::kWrongOrder, PuzzleSfx::kRightOrder1, PuzzleSfx::kRightOrder2})
        after.push_back(p->ef[s]->startTicks());
    EXPECT_EQ(after, before) << "not even a sound";
    EXPECT_EQ(eng->scheduler().count(*p, "tempInside"), 0u);
    EXPECT_TRUE(on(p->tempUI));

    type(kOrder);  // already pressed: nothing
    EXPECT_EQ(p->tmpstr, kOrder);
    const std::string fourth = missingDigit();
    // The fourth button was not part of the order, so its flag is still clear and the press is
    // taken, making the text four digits long. The confirm after it must neither refuse that text
    // nor run the cutscene again.
    press("btnTmp" + fourth);
    EXPECT_TRUE(on(lamp(fourth[0])));
    EXPECT_EQ(p->tmpstr, kOrder + fourth);
    confirm();
    seconds(14);
    EXPECT_EQ(p->lohCount, 1);
}

TEST_F(Temperature, EachLampStandsAboveTheButtonThatLightsIt) {
    for (char d : std::string("1234")) {
        SCOPED_TRACE(d);
        load();
        openPanel();
        type(std::string(1, d));
        // The one lamp that came on, and the button pressed.
        engine::GameObject* lit = nullptr;
        for (engine::GameObject* l : {p->tmplight1, p->tmplight2, p->tmplight3, p->tmplight4})
            if (on(l)) lit = l;
        ASSERT_NE(lit, nullptr);
        engine::GameObject& key = object(std::string("tempKey") + d);
        auto* lampRect = lit->get<engine::UiRect>();
        auto* keyRect = key.get<engine::UiRect>();
        ASSERT_TRUE(lampRect && keyRect);
        // The lamp's middle must fall within the key's width: a key at x 100 with width 40 accepts
        // a middle between 100 and 140. Vertical positions grow downwards, so "above" means that
        // the lamp's lower edge, y + h, is less than the key's y.
        float middle = lampRect->x + lampRect->w / 2;
        EXPECT_GT(middle, keyRect->x);
        EXPECT_LT(middle, keyRect->x + keyRect->w);
        EXPECT_LT(lampRect->y + lampRect->h, keyRect->y) << "above it";
        EXPECT_EQ(key.get<engine::Button>()->handler, std::string("btnTmp") + d);
    }
}

TEST_F(Temperature, AfterContinueWithVadisMilestoneThePanelShowsItsOrderAndCountsNothing) {
    eng->store().set("dv_lbig", 1);
    eng->store().set("dv_vadi", 1);
    load();
    save->roadG();
    EXPECT_EQ(p->lohCount, 1) << "the milestone counts the room's piece";
    EXPECT_TRUE(p->tempFix);
    EXPECT_FALSE(on(p->lohObjTemp));
    EXPECT_EQ(p->tmpstr, kOrder);
    for (char d : kOrder) EXPECT_TRUE(on(lamp(d))) << d;
    EXPECT_FALSE(on(lamp(missingDigit()[0])));
    openPanel();
    type(kOrder);
    confirm();
    // Twenty seconds are longer than the whole 13 s cutscene, so a second run would have reached
    // its count by now.
    seconds(20);
    EXPECT_EQ(p->lohCount, 1) << "the room's piece is not counted again";
    EXPECT_FALSE(on(p->demoTempCam));
}

}  // namespace
