// The faces of the player character's head and the townspeople, on the real game scene: which
// frame shows at which moment, how the loops switch, and how many loops run.
#include <gtest/gtest.h>

#include <vector>

#include "engine/internal/event_log.h"
#include "shared/att.h"
#include "shared/townsfolk.h"
#include "support/game_fixture.h"
#include "world/player.h"

namespace {

/// The game scene, started at time 0 here.
class Faces : public test::GameScene {
protected:
    size_t running(engine::Script& s, const char* name) { return eng->scheduler().count(s, name); }

    /// One moment of a timeline: at time `t`, the face shows frame `x`.
    struct Frame {
        double t;
        int x;
    };
    void expectTimeline(game::FaceScript& s, std::initializer_list<Frame> frames) {
        for (const Frame& f : frames) {
            runTo(f.t);
            EXPECT_EQ(s.x, f.x) << "at " << f.t << " s";
            ASSERT_NE(s.rend, nullptr);
            EXPECT_EQ(s.rend->sharedMaterial(), s.material[size_t(s.x)]) << "at " << f.t << " s";
        }
    }
};

TEST_F(Faces, StartUpShowsTheRestFrameAndIdles) {
    for (engine::Script* s : eng->scene()->scripts()) {
        auto* f = dynamic_cast<game::FaceScript*>(s);
        if (!f) continue;
        EXPECT_EQ(f->x, 0) << s->type().name;
        EXPECT_EQ(f->face, 1) << s->type().name;
        EXPECT_TRUE(f->rend && f->rend->enabled) << s->type().name;
    }
    EXPECT_EQ(eng->platform().screenSleep(), engine::ScreenSleep::Never);
}

TEST_F(Faces, TownspersonIdlePass) {
    expectTimeline(script<game::lbig>(),
                   {{0, 0}, {1.99, 0}, {2.0, 2}, {2.14, 2}, {2.15, 0}, {4.14, 0}, {4.15, 2}, {4.3, 0}});
}

TEST_F(Faces, HeadIdlePass) {
    expectTimeline(script<game::att>(), {{0, 0}, {0.99, 0}, {1.0, 2}, {1.15, 0}, {2.15, 2}, {2.3, 0}});
}

TEST_F(Faces, TownspersonSwitchesToTalkingOnlyAfterItsIdlePass) {
    auto& p = script<game::pman>();
    runTo(0.5);
    p.face = 2;  // during the rest frame: the pass finishes its rest and blink first
    expectTimeline(p, {{2.0, 2},
                       {2.14, 2},
                       {2.15, 0},
                       {2.35, 1},
                       {2.55, 0},
                       {2.75, 1},
                       {2.95, 0},
                       {3.15, 1},
                       {3.35, 2} /* timer reached 3: blink */,
                       {3.55, 0}});
    EXPECT_EQ(p.timer, 0);
    runTo(3.6);
    p.face = 1;  // a talking pass finishes first (0.4 s)
    expectTimeline(p, {{3.75, 1}, {3.95, 0}, {5.94, 0}, {5.95, 2}});
}

TEST_F(Faces, FirstTalkingPassAfterALongIdleEndsWithABlink) {
    auto& v = script<game::vadi>();
    runTo(3.0);
    v.face = 2;  // the idle pass that began at 2.15 runs to 4.3
    expectTimeline(v, {{4.3, 0}, {4.5, 1}, {4.7, 2}});
    runTo(4.9);
    EXPECT_EQ(v.timer, 0);
    EXPECT_EQ(v.x, 0);  // the next talking pass has begun
}

TEST_F(Faces, AnyOtherFaceStateStopsTheLoopForGood) {
    auto& h = script<game::ham>();
    runTo(0.5);
    h.face = 5;
    runTo(2.2);
    EXPECT_EQ(running(h, "faceCheck"), 0u);
    EXPECT_EQ(h.x, 2);  // the frame shown last stays
    h.face = 1;
    runTo(10);
    EXPECT_EQ(h.x, 2);
    EXPECT_EQ(h.timer, 10);  // the seconds counter is not part of the loop
}

TEST_F(Faces, HeadSwitchesAtOnce) {
    auto& a = script<game::att>();
    runTo(1.05);
    ASSERT_EQ(a.x, 2);
    a.startTalk();
    EXPECT_EQ(a.x, 0);  // the talking loop's first frame, in the same call
    expectTimeline(a, {{1.25, 1}, {1.45, 0}, {1.55, 3}, {1.75, 0}});
    runTo(1.8);
    a.StopTalk();
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(running(a, "faceCheckTalk"), 0u);
    EXPECT_EQ(running(a, "faceCheckIdle"), 1u);
    expectTimeline(a, {{2.79, 0}, {2.8, 2}, {2.95, 0}});
}

TEST_F(Faces, HeadTalkingPassBlinksOnceTimerReachesThree) {
    auto& a = script<game::att>();
    runTo(3.0);
    a.startTalk();  // timer is 3: this pass ends with the blink
    expectTimeline(a, {{3.2, 1}, {3.4, 0}, {3.5, 3}, {3.7, 2}});
    runTo(3.85);
    EXPECT_EQ(a.timer, 0);
    EXPECT_EQ(a.x, 0);
}

TEST_F(Faces, StartingAndStoppingByNameCountsLoops) {
    auto& a = script<game::att>();
    a.startTalk();
    a.startTalk();
    EXPECT_EQ(running(a, "faceCheckTalk"), 2u);
    EXPECT_EQ(running(a, "faceCheckIdle"), 0u);
    runTo(5);
    EXPECT_EQ(running(a, "faceCheckTalk"), 2u);  // each pass starts its own successor
    a.StopTalk();
    EXPECT_EQ(running(a, "faceCheckTalk"), 0u);
    EXPECT_EQ(running(a, "faceCheckIdle"), 1u);
    EXPECT_EQ(running(a, "timerCount"), 0u);  // started directly, not by that name
}

TEST_F(Faces, StopTalkWithoutStartTalkLeavesTwoIdleLoops) {
    auto& a = script<game::att>();
    runTo(0.5);
    a.StopTalk();
    EXPECT_EQ(running(a, "faceCheckIdle"), 2u);
    runTo(30);
    EXPECT_EQ(running(a, "faceCheckIdle"), 2u);
    // The second loop blinks on its own rhythm: 0.5 s after the first.
    runTo(31.05);
    EXPECT_EQ(a.x, 0);
}

TEST_F(Faces, SmokeActsOnlyWhileThePlayerIsInTheCafe) {
    auto& f = script<game::fre>();
    auto& pl = script<game::player>();
    ASSERT_NE(f.smookPa, nullptr);
    f.smookPa->play();
    f.smookOff();  // outside the café: nothing at all
    EXPECT_FALSE(pl.ef[45]->isPlaying());
    EXPECT_TRUE(f.smookPa->isPlaying());
    f.playerIsInKafe = true;
    f.smookOff();
    EXPECT_TRUE(pl.ef[45]->isPlaying());
    EXPECT_FALSE(f.smookPa->isPlaying());
    f.smookOn();
    EXPECT_TRUE(pl.ef[46]->isPlaying());
    EXPECT_TRUE(f.smookPa->isPlaying());
}

TEST_F(Faces, FresSmokingLightsHerSmokeWhileThePlayerIsInTheCafe) {
    // Her smoking loop lasts 9 s and draws on the cigarette 4 s in: 4, 13, 22, 31, 40 s...
    auto& f = script<game::fre>();
    auto& pl = script<game::player>();
    engine::EventLog& log = backend.events();
    log.start();
    runTo(20);
    EXPECT_FALSE(f.smookPa->isPlaying()) << "outside the café her draws light nothing";
    f.playerIsInKafe = true;
    runTo(32);
    EXPECT_TRUE(f.smookPa->isPlaying());
    f.smookOff();  // one of her lines puts it out
    runTo(39.9);
    EXPECT_FALSE(f.smookPa->isPlaying());
    runTo(40.1);
    EXPECT_TRUE(f.smookPa->isPlaying()) << "her next draw lights it again";
    std::vector<double> lit;
    for (const engine::Event& e : log.events())
        if (e.kind == engine::EventKind::SoundStarted && e.object == &pl.ef[46]->object())
            lit.push_back(engine::ticksToSeconds(e.time));
    ASSERT_EQ(lit.size(), 3u) << "one smoke sound a draw, in the café only";
    for (size_t i = 0; i < lit.size(); ++i) EXPECT_NEAR(lit[i], 22 + 9 * double(i), 2.0 / 60) << "draw " << i;
}

TEST_F(Faces, SecondsCountersRunForEveryFace) {
    runTo(7);
    for (engine::Script* s : eng->scene()->scripts()) {
        if (auto* f = dynamic_cast<game::FaceScript*>(s)) {
            EXPECT_EQ(f->timer, 7) << s->type().name;
        }
    }
    EXPECT_EQ(script<game::player>().timer, 7);
}

}  // namespace
