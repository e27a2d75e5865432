// The recital kiosk: the auto play's timeline, stopping and restarting, the random piece, a long
// list of pieces, leaving the kiosk, and the way in.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "shared/dklp.h"
#include "tests/story/game_scene.h"

namespace {

using story::GameScene;
using story::kFrame;

/// The kiosk in the game scene with a list of short pieces of its own, so that a whole auto play
/// runs quickly. The player's voice line sources carry the pieces' clips (the kiosk only takes
/// a carrier's clip, it never plays the carrier), each clip named after its place in the list.
struct Kiosk {
    explicit Kiosk(GameScene& g, std::vector<double> lengths = {3, 5, 4}) : g(g), k(g.script<game::dklp>()) {
        if (lengths.size() > g.pl->auT.size()) throw std::runtime_error("not enough carriers");
        k.audioClips.clear();
        for (size_t i = 0; i < lengths.size(); ++i) {
            engine::AudioSource* carrier = g.pl->auT[i];
            carrier->clip.name = "piece " + std::to_string(i);
            carrier->clip.length = lengths[i];
            k.audioClips.push_back(carrier);
        }
    }
    engine::AudioSource& source() { return *k.source(); }
    /// The piece the kiosk sounds now, or -1 for silence.
    int playing() { return source().isPlaying() ? drawn() : -1; }
    /// The piece whose clip the kiosk holds.
    int drawn() {
        const std::string& n = source().clip.name;
        return n.rfind("piece ", 0) == 0 ? std::stoi(n.substr(6)) : -2;
    }
    size_t autoPlays() { return g.eng->scheduler().count(k, "PlayNextClip"); }

    GameScene& g;
    game::dklp& k;
};

TEST(Recital, TheSceneWiresTheKioskWithPiecesOfRealLength) {
    GameScene g;
    auto& k = g.script<game::dklp>();
    ASSERT_NE(k.source(), nullptr) << "the kiosk's own object carries the source";
    // The object a tap on the kiosk finds is the one that plays: the recital player and its
    // source sit on it, not on another object at the same spot.
    EXPECT_EQ(k.object().name(), "DKLPK");
    EXPECT_EQ(&k.source()->object(), &k.object());
    EXPECT_EQ(g.pl->_dklp, &k);
    ASSERT_GE(k.audioClips.size(), 8u);
    for (auto* piece : k.audioClips) {
        ASSERT_NE(piece, nullptr);
        EXPECT_GT(piece->clip.length, 60.0) << piece->object().name();
        EXPECT_FALSE(piece->playOnStart);
    }
    EXPECT_NE(k.nextk, nullptr);
    EXPECT_NE(k.auBtn, nullptr);
}

// Every piece once, in order; each followed by the closing sound and a 2 s pause; then the
// routine ends. Checked at the exact times of its timeline.
TEST(Recital, AutoPlayPlaysEveryPieceOnceInOrderThenEnds) {
    GameScene g;
    g.run(1);
    Kiosk kiosk(g, {3, 5, 4});
    kiosk.k.btn_AutoPlay_K();
    EXPECT_TRUE(kiosk.k.auBtn->isPlaying());
    struct Step {
        double t;    // seconds after the press
        int piece;   // what the kiosk sounds (-1 silence)
        bool nextk;  // the closing sound has just started
        int index;   // currentClipIndex
    };
    const Step timeline[] = {
        {0, 0, false, 0},  {3 - kFrame, 0, false, 0},   {3, -1, true, 0},   {5 - kFrame, -1, false, 0},
        {5, 1, false, 1},  {10 - kFrame, 1, false, 1},  {10, -1, true, 1},  {12, 2, false, 2},
        {16, -1, true, 2}, {18 - kFrame, -1, false, 2}, {18, -1, false, 3},
    };
    const double start = g.now();
    const int64_t t0 = g.eng->clock().now;
    int64_t lastNext = kiosk.k.nextk->startTicks();
    for (const Step& s : timeline) {
        g.run(start + s.t - g.now());
        EXPECT_EQ(kiosk.playing(), s.piece) << "at " << s.t;
        bool nextStarted = kiosk.k.nextk->startTicks() != lastNext && kiosk.k.nextk->isPlaying();
        EXPECT_EQ(nextStarted && kiosk.k.nextk->startTicks() == g.eng->clock().now, s.nextk) << "at " << s.t;
        lastNext = kiosk.k.nextk->startTicks();
        EXPECT_EQ(kiosk.k.currentClipIndex, s.index) << "at " << s.t;
        EXPECT_EQ(kiosk.autoPlays(), s.t < 18 ? 1u : 0u) << "at " << s.t;
    }
    EXPECT_EQ(g.eng->clock().now - t0, engine::secondsToTicks(18));
    // The whole list has played: a press now only clicks, until the scene is loaded again.
    g.run(0.5);
    kiosk.k.btn_AutoPlay_K();
    EXPECT_TRUE(kiosk.k.auBtn->isPlaying());
    EXPECT_EQ(kiosk.playing(), -1);
    EXPECT_EQ(kiosk.autoPlays(), 0u);
}

TEST(Recital, StoppingAndRestartingReplaysThePieceOfThatMoment) {
    struct Case {
        const char* what;
        double stopAt;  // seconds after the first press
        int replays;    // the piece the second press plays from its beginning
    };
    const Case cases[] = {
        {"during the first piece", 1.5, 0},
        {"during the pause after the first piece", 4, 0},
        {"during the second piece", 6, 1},
        {"during the pause after the second piece", 11, 1},
    };
    for (const Case& c : cases) {
        GameScene g;
        Kiosk kiosk(g, {3, 5, 4});
        kiosk.k.btn_AutoPlay_K();
        g.run(c.stopAt);
        kiosk.k.stop_K();
        EXPECT_EQ(kiosk.playing(), -1) << c.what;
        EXPECT_EQ(kiosk.autoPlays(), 0u) << c.what;
        g.run(20);
        EXPECT_EQ(kiosk.playing(), -1) << c.what << ": nothing plays on after a stop";
        kiosk.k.btn_AutoPlay_K();
        EXPECT_EQ(kiosk.playing(), c.replays) << c.what;
        EXPECT_EQ(kiosk.source().startTicks(), g.eng->clock().now) << c.what << ": from its beginning";
    }
}

TEST(Recital, TheRandomButtonEndsTheAutoPlayWhichLaterGoesOnFromTheSamePiece) {
    GameScene g;
    Kiosk kiosk(g, {3, 5, 4});
    kiosk.k.btn_AutoPlay_K();
    g.run(6);  // the second piece
    ASSERT_EQ(kiosk.playing(), 1);
    kiosk.k.btn_Play_K();
    EXPECT_EQ(kiosk.autoPlays(), 0u);
    EXPECT_GE(kiosk.playing(), 0) << "one piece plays";
    EXPECT_EQ(kiosk.source().startTicks(), g.eng->clock().now);
    EXPECT_EQ(kiosk.k.currentClipIndex, 1);
    g.run(10);
    EXPECT_EQ(kiosk.playing(), -1) << "a single piece ends by itself, nothing follows";
    kiosk.k.btn_AutoPlay_K();
    EXPECT_EQ(kiosk.playing(), 1);
}

// The random button was made for 35 pieces: with more, a draw of index 35 or above only clicks.
TEST(Recital, ARandomDrawAboveThirtyFourStaysSilent) {
    struct Case {
        size_t pieces;
        bool someSilent;
    };
    for (const Case& c : {Case{35, false}, Case{40, true}}) {
        GameScene g;
        Kiosk kiosk(g, std::vector<double>(c.pieces, 3.0));
        std::vector<int> silentDraws, playedDraws;
        for (int press = 0; press < 600; ++press) {
            kiosk.k.btn_Play_K();
            (kiosk.source().isPlaying() ? playedDraws : silentDraws).push_back(kiosk.drawn());
            EXPECT_TRUE(kiosk.k.auBtn->isPlaying());
            g.run(0.1);
        }
        for (int d : silentDraws) EXPECT_GE(d, 35) << c.pieces << " pieces";
        for (int d : playedDraws) EXPECT_LE(d, 34) << c.pieces << " pieces";
        EXPECT_EQ(!silentDraws.empty(), c.someSilent) << c.pieces << " pieces";
    }
}

// Two presses of auto play run two routines on the one source (pieces are cut and skipped);
// one stop ends them both, and nothing sounds afterwards.
TEST(Recital, PressesFasterThanThePiecesAreStoppedByOneStop) {
    GameScene g;
    Kiosk kiosk(g, {3, 5, 4});
    for (int i = 0; i < 5; ++i) {
        kiosk.k.btn_AutoPlay_K();
        g.run(kFrame);
    }
    EXPECT_EQ(kiosk.autoPlays(), 5u);
    g.run(4);
    kiosk.k.stop_K();
    EXPECT_EQ(kiosk.autoPlays(), 0u);
    EXPECT_EQ(kiosk.playing(), -1);
    g.run(30);
    EXPECT_EQ(kiosk.playing(), -1);
    EXPECT_FALSE(kiosk.k.nextk->isPlaying());
}

TEST(Recital, TheWayInShowsTheKioskThenItsPanelAndHoldsTheCharacter) {
    GameScene g;
    g.play();
    g.run(1);
    auto& p = *g.pl;
    struct Step {
        double t;
        bool approachCam, panelCam, panel, exit;
    };
    const Step timeline[] = {
        {0, true, false, false, false},
        {3 - kFrame, true, false, false, false},
        {3, false, true, true, true},
        {10, false, true, true, true},
    };
    const double start = g.now();
    g.start(&game::player::enterToDklpk);
    for (const Step& s : timeline) {
        g.run(start + s.t - g.now());
        EXPECT_TRUE(p.dontMove) << "at " << s.t;
        EXPECT_EQ(p.checkCams[7]->isOn(), s.approachCam) << "at " << s.t;
        EXPECT_EQ(p.checkCams[8]->isOn(), s.panelCam) << "at " << s.t;
        EXPECT_EQ(p.objs[23]->activeSelf(), s.panel) << "at " << s.t;
        EXPECT_EQ(p.btnExitCheck->activeSelf(), s.exit) << "at " << s.t;
    }
}

// Leaving the kiosk through the inspection view's exit button silences it in the same moment,
// in a piece and in the pause after one.
TEST(Recital, LeavingTheKioskSilencesItAtOnce) {
    for (double leaveAt : {1.0, 4.0}) {
        GameScene g;
        auto& ops = g.pl->type().operations;
        auto exitButton = ops.find("BTNexitCheckCam");
        if (exitButton == ops.end()) GTEST_SKIP() << "the inspection views' exit button is not built here";
        Kiosk kiosk(g, {3, 5, 4});
        g.start(&game::player::enterToDklpk);
        g.run(3);
        kiosk.k.btn_AutoPlay_K();
        g.run(leaveAt);
        exitButton->second(*g.pl, "");
        EXPECT_EQ(kiosk.playing(), -1) << leaveAt;
        EXPECT_EQ(kiosk.autoPlays(), 0u) << leaveAt;
        EXPECT_FALSE(g.pl->objs[23]->activeSelf()) << leaveAt;
        g.run(20);
        EXPECT_EQ(kiosk.playing(), -1) << leaveAt;
        EXPECT_FALSE(kiosk.k.nextk->isPlaying() && kiosk.k.nextk->startTicks() > 0) << leaveAt;
    }
}

}  // namespace
