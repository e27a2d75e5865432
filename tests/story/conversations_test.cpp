// The conversations: which block an arrival runs for every combination of stages and flags
// that matters, what its first step does, how long it lasts and what it leaves; then the
// piece awards and what some blocks do whatever the world holds. Every step of every block,
// with its time, is checked against its timeline in timeline_test.cpp.
#include <gtest/gtest.h>

#include <vector>

#include "game_scene.h"

namespace {

using game::player;
using story::GameScene;
using story::kFrame;
using story::Routine;
using story::Story;

/// A conversation routine and the stage it moves (for the hotel: its once-flag, as 0 or 1).
struct Who {
    const char* name;
    Routine routine;
    int (*stage)(player&);
};
const Who kLbig{"lbig", &player::talk_Lbig, [](player& p) { return p._lbig->talk; }};
const Who kPman{"pman", &player::talk_Pman, [](player& p) { return p._pman->talk; }};
const Who kVadi{"vadi", &player::talk_vadi, [](player& p) { return p._vadi->talk; }};
const Who kHam{"ham", &player::talk_lham, [](player& p) { return p._ham->talk; }};
const Who kNazm{"nazm", &player::talk_nazm, [](player& p) { return p._nazm->talk; }};
const Who kFre{"fre", &player::talk_fre, [](player& p) { return p._fre->talk; }};
const Who kDudi{"dudi", &player::talk_dudi, [](player& p) { return p._dudi->talk; }};
const Who kSim{"sim", &player::talk_sim, [](player& p) { return p._sim->talk; }};
const Who kDoc{"doc", &player::talk_doc, [](player& p) { return p._doc->talk; }};
const Who kNaser{"naser", &player::talk_naser, [](player& p) { return p.naserTalk; }};
const Who kHotel{"hotel", &player::talk_hotel, [](player& p) { return p.onceTalkmm ? 1 : 0; }};

constexpr int kSilent = -1;  // the first step plays no line (or nothing runs at all)

/// One visit: what it finds and which block answers. A block is known by the player's line of
/// its first step and the stage it sets there; `length` is from the first step to the end of
/// the routine (closing step, plus 1 s to the piece notice), 0 when nothing runs.
struct Visit {
    const char* label;
    const Who* who;
    Story story;
    int firstLine;  ///< index into auT, or kSilent
    int stage;      ///< the stage right after the first step
    double length;
    bool claims;             ///< the block claims nowTalking: true in its first step, false at its end
    bool heldAfter = false;  ///< dontMove when it is over
};

const Visit kVisits[] = {
    // lbig: the final conversation, the repeat visit, the first meeting.
    {"Lbig_FinalConversation", &kLbig, {.lbig = 2}, 57, 3, 16.8, false},
    {"Lbig_FinalConversationIgnoresOthersTalking",
     &kLbig,
     {.lbig = 2, .nowTalking = true, .dontMove = true},
     57,
     3,
     16.8,
     false},
    {"Lbig_RepeatVisit", &kLbig, {.lbig = 1}, 2, 1, 8.8, true},
    {"Lbig_NoRepeatWhileHeld", &kLbig, {.lbig = 1, .dontMove = true}, kSilent, 1, 0, false, true},
    {"Lbig_NoRepeatWhileOthersTalk", &kLbig, {.lbig = 1, .nowTalking = true}, kSilent, 1, 0, false},
    {"Lbig_FirstMeeting", &kLbig, {.lbig = 0}, 2, 1, 53.1, true, true},
    {"Lbig_FirstMeetingEvenWhileHeld", &kLbig, {.lbig = 0, .dontMove = true}, 2, 1, 53.1, true, true},
    {"Lbig_NoFirstMeetingWhileOthersTalk", &kLbig, {.lbig = 0, .nowTalking = true}, kSilent, 0, 0, false},
    {"Lbig_NothingAfterTheEnd", &kLbig, {.lbig = 3}, kSilent, 3, 0, false},

    // pman: brush-off, first conversation, follow-up once the machine is complete.
    {"Pman_BrushOffBeforeTheStory", &kPman, {.lbig = 0}, 51, 0, 3.3, true},
    {"Pman_BrushOffAfterTheFollowUp", &kPman, {.pman = 2}, 51, 2, 3.3, true},
    {"Pman_NoBrushOffWhileOthersTalk", &kPman, {.lbig = 0, .nowTalking = true}, kSilent, 0, 0, false},
    {"Pman_FirstConversation", &kPman, {}, 21, 1, 34.5, true},
    {"Pman_FirstConversationIgnoresOthersTalking", &kPman, {.nowTalking = true}, 21, 1, 34.5, true},
    {"Pman_NoFirstConversationOnceAllPiecesFound", &kPman, {.lbig = 2}, kSilent, 0, 0, false},
    {"Pman_NoFirstConversationAfterTheEnd", &kPman, {.lbig = 3}, kSilent, 0, 0, false},
    {"Pman_NothingBeforeTheMachine", &kPman, {.pman = 1}, kSilent, 1, 0, false},
    {"Pman_FollowUp", &kPman, {.pman = 1, .fixSaba = true}, 23, 2, 26.47, true},
    {"Pman_NoFollowUpWhileOthersTalk",
     &kPman,
     {.pman = 1, .nowTalking = true, .fixSaba = true},
     kSilent,
     1,
     0,
     false},

    // vadi: brush-off before the story and on every free visit after the conversation.
    {"Vadi_BrushOffBeforeTheStory", &kVadi, {.lbig = 0}, 73, 0, 13.7, true},
    {"Vadi_BrushOffBeforeTheStoryEvenWhileHeld", &kVadi, {.lbig = 0, .dontMove = true}, 73, 0, 13.7, true},
    {"Vadi_BrushOffAfterTheConversation", &kVadi, {.vadi = 1}, 73, 1, 13.7, true},
    {"Vadi_NoBrushOffWhileHeld", &kVadi, {.vadi = 1, .dontMove = true}, kSilent, 1, 0, false, true},
    {"Vadi_NoBrushOffWhileOthersTalk", &kVadi, {.vadi = 1, .nowTalking = true}, kSilent, 1, 0, false},
    {"Vadi_Conversation", &kVadi, {}, 16, 1, 64.2, false},
    {"Vadi_ConversationIgnoresOthersTalking", &kVadi, {.nowTalking = true}, 16, 1, 64.2, false},
    {"Vadi_NoConversationOnceAllPiecesFound", &kVadi, {.lbig = 2}, kSilent, 0, 0, false},

    // ham: brush-off, first conversation, follow-up once the heater is fixed.
    {"Ham_BrushOffBeforeTheStory", &kHam, {.lbig = 0}, 29, 0, 9.1, true},
    {"Ham_BrushOffAfterTheFollowUp", &kHam, {.ham = 2}, 29, 2, 9.1, true},
    {"Ham_FirstConversation", &kHam, {}, 29, 1, 41.3, false},
    {"Ham_NothingBeforeTheHeaterIsFixed", &kHam, {.ham = 1}, kSilent, 1, 0, false},
    {"Ham_FollowUp", &kHam, {.ham = 1, .fixedHeater = 1}, 32, 2, 7, true},
    {"Ham_FollowUpIgnoresOthersTalking",
     &kHam,
     {.ham = 1, .nowTalking = true, .fixedHeater = 1},
     32,
     2,
     7,
     true},
    {"Ham_NoFirstConversationAfterTheEnd", &kHam, {.lbig = 3}, kSilent, 0, 0, false},

    // nazm: brush-off, first conversation, follow-up with the three cinema finds.
    {"Nazm_BrushOffBeforeTheStory", &kNazm, {.lbig = 0}, 0, 0, 4.5, true},
    {"Nazm_BrushOffAfterTheFollowUp", &kNazm, {.nazm = 2}, 0, 2, 4.5, true},
    {"Nazm_FirstConversation", &kNazm, {}, 11, 1, 53.4, false},
    {"Nazm_NothingWithTwoFinds", &kNazm, {.nazm = 1, .cinemaFinds = 2}, kSilent, 1, 0, false},
    {"Nazm_FollowUp", &kNazm, {.nazm = 1, .cinemaFinds = 3}, 15, 2, 35.2, true},
    {"Nazm_NoFirstConversationOnceAllPiecesFound", &kNazm, {.lbig = 2}, kSilent, 0, 0, false},

    // fre: one conversation, nothing else ever.
    {"Fre_NothingBeforeTheStory", &kFre, {.lbig = 0}, kSilent, 0, 0, false},
    {"Fre_Conversation", &kFre, {}, 42, 1, 13.5, false},
    {"Fre_ConversationIgnoresOthersTalking", &kFre, {.nowTalking = true}, 42, 1, 13.5, false},
    {"Fre_NothingAfterTheConversation", &kFre, {.fre = 1}, kSilent, 1, 0, false},

    // dudi: brush-off at 2 only, the talk out of sight (fre at 1), the follow-up after the café.
    {"Dudi_NothingBeforeTheStory", &kDudi, {.lbig = 0}, kSilent, 0, 0, false},
    {"Dudi_NothingBeforeFre", &kDudi, {}, kSilent, 0, 0, false},
    {"Dudi_NothingAtOneBeforeTheCafe", &kDudi, {.dudi = 1}, kSilent, 1, 0, false},
    {"Dudi_BrushOffAtTwo", &kDudi, {.dudi = 2}, 0, 2, 3, true},
    {"Dudi_NoBrushOffWhileOthersTalk", &kDudi, {.dudi = 2, .nowTalking = true}, kSilent, 2, 0, false},
    {"Dudi_TalkOutOfSight", &kDudi, {.fre = 1}, kSilent, 1, 17, false},
    {"Dudi_TalkOutOfSightIgnoresOthersTalking",
     &kDudi,
     {.fre = 1, .nowTalking = true},
     kSilent,
     1,
     17,
     false},
    {"Dudi_TalkOutOfSightOnlyOnce", &kDudi, {.fre = 1, .wcTalk = true}, kSilent, 0, 0, false},
    {"Dudi_FollowUpAfterTheCafe", &kDudi, {.dudi = 1, .cafeDone = true}, 0, 2, 54.1, false},

    // sim: brush-off, first conversation, follow-up once the generator has oil and goz.
    {"Sim_BrushOffBeforeTheStory", &kSim, {.lbig = 0}, 0, 0, 2.7, true},
    {"Sim_BrushOffAfterTheFollowUp", &kSim, {.sim = 2}, 0, 2, 2.7, true},
    {"Sim_FirstConversation", &kSim, {}, 4, 1, 37.5, false},
    {"Sim_NothingWithOilOnly", &kSim, {.sim = 1, .oil = true}, kSilent, 1, 0, false},
    {"Sim_NothingWithGozOnly", &kSim, {.sim = 1, .goz = true}, kSilent, 1, 0, false},
    {"Sim_FollowUp", &kSim, {.sim = 1, .oil = true, .goz = true}, 7, 2, 12, true},
    {"Sim_NoFirstConversationOnceAllPiecesFound", &kSim, {.lbig = 2}, kSilent, 0, 0, false},

    // doc: brush-off, first conversation, follow-up with the phone.
    {"Doc_BrushOffBeforeTheStory", &kDoc, {.lbig = 0}, 33, 0, 4.2, true},
    {"Doc_BrushOffAfterTheFollowUp", &kDoc, {.doc = 2}, 33, 2, 4.2, true},
    {"Doc_FirstConversation", &kDoc, {}, 33, 1, 37.6, false},
    {"Doc_NothingWithoutThePhone", &kDoc, {.doc = 1}, kSilent, 1, 0, false},
    {"Doc_FollowUp", &kDoc, {.doc = 1, .phone = true}, 40, 2, 9, true},
    {"Doc_NoFirstConversationAfterTheEnd", &kDoc, {.lbig = 3}, kSilent, 0, 0, false},

    // naser: first conversation once doc is met, then the car for the phone.
    {"Naser_NothingBeforeTheStory", &kNaser, {.lbig = 0}, kSilent, 0, 0, false},
    {"Naser_NothingBeforeDoc", &kNaser, {}, kSilent, 0, 0, false},
    {"Naser_FirstConversation", &kNaser, {.doc = 1}, 36, 1, 33.4, false},
    {"Naser_NothingWithoutTheCar", &kNaser, {.doc = 1, .naser = 1}, kSilent, 1, 0, false},
    {"Naser_CarForThePhone", &kNaser, {.doc = 1, .naser = 1, .car = true}, 39, 2, 8.5, false},
    {"Naser_NothingAfterTheExchange", &kNaser, {.doc = 1, .naser = 2, .car = true}, kSilent, 2, 0, false},

    // The hotel: one remark while sim is at 1, once.
    {"Hotel_Remark", &kHotel, {.sim = 1}, 90, 1, 13.3, false},
    {"Hotel_RemarkIgnoresOthersTalking", &kHotel, {.sim = 1, .nowTalking = true}, 90, 1, 13.3, false},
    {"Hotel_NothingOnceHeard", &kHotel, {.sim = 1, .hotelDone = true}, kSilent, 1, 0, false},
    {"Hotel_NothingBeforeSim", &kHotel, {}, kSilent, 0, 0, false},
    {"Hotel_NothingAfterSimsFollowUp", &kHotel, {.sim = 2}, kSilent, 0, 0, false},
};

void PrintTo(const Visit& v, std::ostream* os) {
    *os << v.label;
}

/// Every voice line of the scene, the player's and the partners'.
std::vector<engine::AudioSource*> voices(const player& p) {
    std::vector<engine::AudioSource*> all;
    for (auto* lines :
         {&p.auT, &p.auLb, &p.auPm, &p.auLv, &p.auLa, &p.auLn, &p.auMa, &p.auLd, &p.auLc, &p.auDc, &p.auN})
        all.insert(all.end(), lines->begin(), lines->end());
    return all;
}
int playingLine(const player& p) {
    for (size_t i = 0; i < p.auT.size(); ++i)
        if (p.auT[i]->isPlaying()) return int(i);
    return kSilent;
}
int talkCamsOn(const player& p) {
    int n = 0;
    for (auto* c : p.talkCams) n += c->isOn() ? 1 : 0;
    return n;
}

class Visits : public ::testing::TestWithParam<Visit> {};

TEST_P(Visits, RunTheBlockTheStoryAsksFor) {
    const Visit& v = GetParam();
    GameScene g;
    g.play();
    v.story.applyTo(*g.pl);
    engine::SequenceId id = g.start(v.who->routine);

    EXPECT_EQ(playingLine(*g.pl), v.firstLine);
    EXPECT_EQ(v.who->stage(*g.pl), v.stage);
    EXPECT_EQ(g.pl->nowTalking, v.claims || v.story.nowTalking);
    if (v.length == 0) {
        // Nothing at all: no camera, no sound, no flag.
        EXPECT_FALSE(g.eng->scheduler().isRunning(id));
        EXPECT_EQ(talkCamsOn(*g.pl), 0);
        for (auto* line : voices(*g.pl)) EXPECT_FALSE(line->isPlaying()) << line->object().name();
        EXPECT_EQ(g.pl->dontMove, v.story.dontMove);
        return;
    }
    EXPECT_TRUE(g.pl->dontMove);
    double took = g.runUntilDone(id);
    EXPECT_NEAR(took, v.length, kFrame);
    EXPECT_EQ(talkCamsOn(*g.pl), 0) << "both cameras of the pair go off at the end";
    EXPECT_EQ(g.pl->dontMove, v.heldAfter);
    EXPECT_EQ(g.pl->nowTalking, !v.claims && v.story.nowTalking);
    EXPECT_EQ(g.eng->scheduler().count(*g.pl->_att, "faceCheckTalk"), 0u) << "the head stops talking";
}

INSTANTIATE_TEST_SUITE_P(EveryConversation, Visits, ::testing::ValuesIn(kVisits),
                         [](const ::testing::TestParamInfo<Visit>& info) {
                             return std::string(info.param.label);
                         });

// --- Piece awards -------------------------------------------------------------------------------

/// A follow-up that awards a piece: its closing step (seconds after the first), the map mark
/// it shows and the story key its save writes.
struct Award {
    const char* label;
    const Who* who;
    Story story;
    double closing;
    size_t mark;
    const char* key;
};
void PrintTo(const Award& a, std::ostream* os) {
    *os << a.label;
}

const Award kAwards[] = {
    {"Pman", &kPman, {.pman = 1, .fixSaba = true}, 25.47, 0, "dv_pman"},
    {"Ham", &kHam, {.ham = 1, .fixedHeater = 1}, 6, 2, "dv_lham"},
    {"Nazm", &kNazm, {.nazm = 1, .cinemaFinds = 3}, 34.2, 5, "dv_nazm"},
    {"Sim", &kSim, {.sim = 1, .oil = true, .goz = true}, 11, 6, "dv_sim"},
    {"Doc", &kDoc, {.doc = 1, .phone = true}, 8, 4, "dv_doc"},
};

class Awards : public ::testing::TestWithParam<Award> {};

TEST_P(Awards, CountSaveMarkThenNoticeOneSecondLater) {
    const Award& a = GetParam();
    GameScene g;
    g.play();
    a.story.applyTo(*g.pl);
    g.start(a.who->routine);
    g.run(a.closing - 0.5);
    EXPECT_EQ(g.pl->lohCount, 0);
    EXPECT_FALSE(g.store().has(a.key));
    g.run(0.5);
    // The closing step: one piece more, saved at once with the new stage 2, the map mark.
    EXPECT_EQ(g.pl->lohCount, 1);
    EXPECT_EQ(g.store().get(a.key), 2);
    EXPECT_EQ(g.store().get("dv_lbig"), 1);
    EXPECT_TRUE(g.pl->daveLog->activeSelf());
    EXPECT_TRUE(g.pl->tikmap[a.mark]->activeSelf());
    EXPECT_FALSE(g.pl->icoLog[1]->activeSelf());
    EXPECT_TRUE(g.pl->nowTalking);
    EXPECT_FALSE(g.pl->dontMove);
    g.run(1.0);
    EXPECT_TRUE(g.pl->icoLog[1]->activeSelf());
    EXPECT_TRUE(g.pl->ef[38]->isPlaying());
    EXPECT_FALSE(g.pl->nowTalking);
    g.run(2.0);
    EXPECT_FALSE(g.pl->icoLog[1]->activeSelf()) << "the notice goes 2 s after it came";
    for (size_t i = 0; i < g.pl->tikmap.size(); ++i)
        EXPECT_EQ(g.pl->tikmap[i]->activeSelf(), i == a.mark) << "tikmap[" << i << "]";
}

INSTANTIATE_TEST_SUITE_P(FollowUps, Awards, ::testing::ValuesIn(kAwards),
                         [](const ::testing::TestParamInfo<Award>& info) {
                             return std::string(info.param.label);
                         });

// --- Blocks with steps of their own ---------------------------------------------------------------

TEST(Conversations, NazmTakesTheCinemaFindsWhetherShownOrNot) {
    for (bool shown : {true, false}) {
        GameScene g;
        g.play();
        Story{.nazm = 1, .cinemaFinds = 3}.applyTo(*g.pl);
        for (auto* icon : {g.pl->icoCloth, g.pl->icoButton, g.pl->icoKnife}) icon->setActive(shown);
        g.start(&player::talk_nazm);
        g.run(34.2);
        for (auto* icon : {g.pl->icoCloth, g.pl->icoButton, g.pl->icoKnife})
            EXPECT_FALSE(icon->activeSelf()) << icon->name() << (shown ? " shown" : " hidden") << " before";
    }
}

TEST(Conversations, FreStopsHerSmokeAtEachOfHerLinesInTheCafe) {
    GameScene g;
    g.play();
    Story{}.applyTo(*g.pl);
    auto& p = *g.pl;
    p._fre->playerIsInKafe = true;
    p._fre->smookPa->play();
    g.start(&player::talk_fre);
    g.run(3.2);
    EXPECT_TRUE(p.auMa[1]->isPlaying());
    EXPECT_TRUE(p.ef[45]->isPlaying());
    EXPECT_FALSE(p._fre->smookPa->isPlaying());
    EXPECT_EQ(p._fre->Anim->triggerCount("talk"), 1);
    p._fre->smookPa->play();
    g.run(7.1);
    EXPECT_TRUE(p.auMa[0]->isPlaying());
    EXPECT_FALSE(p._fre->smookPa->isPlaying());
    EXPECT_EQ(p._fre->Anim->triggerCount("talk"), 2);
    EXPECT_EQ(p._fre->Anim->triggerCount("idle"), 1);
    g.run(3.2);
    // Her last words are the player's: they start as the character is let go, and play on.
    EXPECT_TRUE(p.auT[44]->isPlaying());
    EXPECT_FALSE(p.dontMove);
    EXPECT_EQ(talkCamsOn(p), 0);
    EXPECT_EQ(p._fre->Anim->triggerCount("idle"), 2);
}

TEST(Conversations, TheHotelRemarkPlaysOncePerSceneLoad) {
    GameScene g;
    g.play();
    Story{.sim = 1}.applyTo(*g.pl);
    EXPECT_NEAR(g.runUntilDone(g.start(&player::talk_hotel)), 13.3, kFrame);
    EXPECT_TRUE(g.pl->onceTalkmm);
    EXPECT_FALSE(g.eng->scheduler().isRunning(g.start(&player::talk_hotel)));
    EXPECT_EQ(talkCamsOn(*g.pl), 0);
}

}  // namespace
