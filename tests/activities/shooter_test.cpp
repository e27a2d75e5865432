// The club shooter on the real game scene, with Bullet physics: shooting and its cooldown, the
// limits of the row, hits, game over and the restart, the spawner step by step, the intervals,
// closing and reopening, and that every bullet and enemy made is destroyed again.
#include "activities/shooter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/internal/event_log.h"
#include "engine/replay/replay.h"
#include "flow/game.h"
#include "flow/main_menu.h"
#include "shared/tup.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::GameObject;

/// Past the menu, the club screen opened as its check button opens it, on any engine that has
/// just loaded the game scene.
void openClub(test::GameEngine& g) {
    auto& menu = g.script<game::main>();
    menu.objM[0]->setActive(false);
    menu.objM[2]->setActive(false);
    auto& pl = g.script<game::player>();
    pl.dontMove = true;
    pl.objs[game::club::kPanel]->setActive(true);
    pl.checkCams[game::club::kCamera]->object().setActive(true);
    g.script<game::tup>().StartUIGame();
    pl.ef[game::club::kMusic]->play();
}

class ClubShooter : public test::GameScene {
protected:
    ClubShooter() : GameScene(true) {
        eng->setKeyBindings(game::windowHooks().keys);
        leaveMenu();
        ship = &script<game::tup>();
        score = &script<game::getscore>();
        baseObjects = liveObjects();
        baseSequences = eng->scheduler().count();
    }
    /// Play as if the menu had been left: no menu over the world.
    void leaveMenu() {
        auto& menu = script<game::main>();
        menu.objM[0]->setActive(false);
        menu.objM[2]->setActive(false);
    }
    /// A fresh load of the game scene, past the menu.
    void reload() {
        eng->loadSceneNow(1);
        leaveMenu();
        ship = &script<game::tup>();
        score = &script<game::getscore>();
    }
    /// As the club screen's check button opens it.
    void open() { openClub(*this); }
    size_t liveObjects() const {
        return size_t(std::count_if(eng->scene()->objects().begin(), eng->scene()->objects().end(),
                                    [](const auto& o) { return !o->destroyed(); }));
    }
    int count(const std::string& name) const {
        return int(std::count_if(eng->scene()->objects().begin(), eng->scene()->objects().end(),
                                 [&](const auto& o) { return o->name() == name && !o->destroyed(); }));
    }
    size_t spawners() const { return eng->scheduler().count(*ship, "makeRutine"); }
    /// An enemy put where it touches the ship (or wherever `at` says) at the next step.
    GameObject& enemyAt(engine::Vec3 at) { return eng->instantiate(*ship->prefafEn, at); }
    engine::Vec3 shipAt() const { return ship->object().transform().position(); }
    /// A finger put down on the middle of `control`: it lands at the next frame's input step and
    /// stays until a pointer release.
    void fingerOn(GameObject& control) {
        const auto* r = control.get<engine::UiRect>();
        eng->input().push({r->x + r->w / 2, r->y + r->h / 2, true});
    }
    /// No enemies from the spawner: every spawn point empty.
    void emptySpawnPoints() { std::fill(ship->emp.begin(), ship->emp.end(), nullptr); }

    game::tup* ship = nullptr;
    game::getscore* score = nullptr;
    size_t baseObjects = 0, baseSequences = 0;
};

TEST_F(ClubShooter, OneBulletPerTenthOfASecondHoweverFastFireIsPressed) {
    struct Case {
        const char* what;
        double pressEvery;  // seconds between presses; 0: every frame
        int bullets;        // in the first second (presses from 0 up to and not at 1 s)
    };
    const Case cases[] = {
        {"every frame", 0, 10},
        {"every 0.05 s", 0.05, 10},
        {"every 0.1 s", 0.1, 10},
        {"every 0.25 s", 0.25, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reload();
        emptySpawnPoints();
        open();
        const double begin = eng->clock().time();
        double next = begin;
        int made = 0;
        while (eng->clock().time() < begin + 1 - 1e-9) {
            if (eng->clock().time() >= next - 1e-9) {
                int before = count("bullet");
                ship->shootBullet();
                made += count("bullet") - before;
                next += c.pressEvery;
            }
            eng->runFrame();
        }
        EXPECT_EQ(made, c.bullets);
    }
}

TEST_F(ClubShooter, HoldingTheFireButtonOrTheSpaceBarFiresOnePerCooldown) {
    emptySpawnPoints();
    open();
    runFor(0.1);
    GameObject& fire = object("clubFire");
    fingerOn(fire);  // held for just under a second
    runFor(0.95);
    eng->input().push({0, 0, false});
    runFor(0.5);
    EXPECT_EQ(count("bullet"), 10);
    eng->input().pushKey({"Space", true});
    runFor(0.5);
    eng->input().pushKey({"Space", false});
    runFor(0.5);
    EXPECT_EQ(count("bullet"), 15);
    // Every bullet flies straight up from the muzzle at 5 units a second.
    for (const auto& o : eng->scene()->objects()) {
        if (o->name() == "bullet") {
            EXPECT_FLOAT_EQ(o->get<engine::RigidBody>()->velocity.y, 5);
        }
    }
}

TEST_F(ClubShooter, ArrowKeysHoldTheDirectionButtons) {
    open();
    runFor(0.1);
    eng->input().pushKey({"Left", true});
    runFor(0.1);
    EXPECT_EQ(ship->horizontalInput, 1);
    eng->input().pushKey({"Left", false});
    eng->input().pushKey({"Right", true});
    runFor(0.1);
    EXPECT_EQ(ship->horizontalInput, -1);
    eng->input().pushKey({"Right", false});
    runFor(0.1);
    EXPECT_EQ(ship->horizontalInput, 0);
    // goleft moves the ship to the left of the view: toward -x of the world here.
    float x = shipAt().x;
    eng->input().pushKey({"Left", true});
    runFor(0.5);
    EXPECT_LT(shipAt().x, x - 1.4f);
    // With the club screen closed the keys reach nothing.
    pl().ExitUIGame();
    eng->input().pushKey({"Left", false});
    eng->input().pushKey({"Right", true});
    runFor(0.1);
    EXPECT_NE(ship->horizontalInput, -1);
}

TEST_F(ClubShooter, ARunPlayedWithTheKeysIsRecordedAndReplaysToTheSameState) {
    open();
    runFor(0.1);
    engine::Recording rec;
    engine::startRecording(*eng, rec, "test", 1);
    float x = shipAt().x;
    eng->input().pushKey({"Left", true});
    runFor(0.3);
    EXPECT_LT(shipAt().x, x - 0.5f);  // the keys play
    eng->input().pushKey({"Left", false});
    eng->input().pushKey({"Space", true});  // both taken by the same frame
    runFor(0.4);
    eng->input().pushKey({"Space", false});
    eng->input().pushKey({"Right", true});
    runFor(0.2);
    eng->input().pushKey({"Right", false});
    runFor(0.5);
    engine::finishRecording(*eng, rec);
    EXPECT_GT(count("bullet"), 0);
    std::string text = engine::writeRecording(rec);
    EXPECT_NE(text.find(" key down Left\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" key up Space\n"), std::string::npos) << text;

    // The file, on a fresh engine brought to the same frame the same way, replays to the state
    // the run ended with.
    auto read = engine::readRecording(text, "test");
    ASSERT_TRUE(std::holds_alternative<engine::Recording>(read))
        << std::get<engine::RecordingError>(read).message;
    test::GameEngine again(true);
    again.eng->setKeyBindings(game::windowHooks().keys);
    again.eng->loadSceneNow(1);
    openClub(again);
    while (again.eng->clock().frame < rec.inputs.front().frame - 1) again.eng->runFrame();
    std::ostringstream out, err;
    EXPECT_EQ(engine::replay(*again.eng, game::scenarioHooks(), std::get<engine::Recording>(read), "keys.rec",
                             out, err),
              0)
        << out.str() << err.str();
}

TEST_F(ClubShooter, LimitsReverseTheShipAndStartAStillOne) {
    // The ship's +1 (goleft) moves it to the left of the view, toward the limit at -8 of its
    // row; -1 toward the one at +8. A still ship put against a limit starts with +1.
    struct Case {
        float direction, end, after;
    };
    const Case cases[] = {{1, -8, -1}, {-1, 8, 1}, {0, -8, 1}, {0, 8, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " at " << c.end);
        reload();
        emptySpawnPoints();
        open();
        runFor(0.1);
        ship->horizontalInput = c.direction;
        GameObject& lim = object(game::club::kLimit);
        engine::Vec3 end = lim.transform().toWorld({c.end, 0, 0});
        ship->object().transform().setPosition(end + engine::Vec3{c.end < 0 ? 0.7f : -0.7f, 0, 0});
        eng->runFrame();
        EXPECT_EQ(ship->horizontalInput, c.after);
    }
}

TEST_F(ClubShooter, TheShipNeverLeavesItsRowHoweverTheButtonsArePressed) {
    emptySpawnPoints();
    open();
    GameObject& lim = object(game::club::kLimit);
    const float left = lim.transform().toWorld({-8, 0, 0}).x, right = lim.transform().toWorld({8, 0, 0}).x;
    auto inRow = [&] { return shipAt().x > left - 0.5f && shipAt().x < right + 0.5f; };
    // A still ship touched by the left limit starts with +1, into that limit: it bounces off
    // on the next frame instead of running through it.
    ship->object().transform().setPosition(lim.transform().toWorld({-8, 0, 0}) + engine::Vec3{0.4f, 0, 0});
    eng->runFrame();
    EXPECT_EQ(ship->horizontalInput, 1);
    runFor(3);
    EXPECT_TRUE(inRow()) << shipAt().x;
    EXPECT_EQ(ship->horizontalInput, -1);
    // Pressed toward the right limit while touching it: the same.
    ship->object().transform().setPosition(lim.transform().toWorld({8, 0, 0}) + engine::Vec3{-0.4f, 0, 0});
    eng->runFrame();
    ship->goright();
    runFor(3);
    EXPECT_TRUE(inRow()) << shipAt().x;
    // And any mixture of presses.
    std::mt19937 draw(7);
    for (int i = 0; i < 600; ++i) {
        switch (draw() % 4) {
            case 0:
                ship->goleft();
                break;
            case 1:
                ship->goright();
                break;
            case 2:
                ship->goStop();
                break;
            default:
                break;
        }
        runFor(0.05);
        ASSERT_TRUE(inRow()) << i << " at " << shipAt().x;
    }
}

TEST_F(ClubShooter, TenHitsEndTheGameAndThreeSecondsLaterItStartsAgain) {
    emptySpawnPoints();
    open();
    runFor(0.1);
    score->score = 2500;
    runFor(0.1);
    EXPECT_FLOAT_EQ(ship->speedMake, 1.5f);
    for (int hit = 1; hit <= 9; ++hit) {
        enemyAt(shipAt());
        eng->runFrame();
        ASSERT_EQ(ship->health, 100 - 10 * hit);
        EXPECT_TRUE(ship->auDam->isPlaying());
    }
    EXPECT_EQ(count("enemy"), 0);  // every enemy that hit the ship went
    EXPECT_EQ(ship->healthText->text, "10");
    enemyAt(shipAt());
    eng->runFrame();
    const double over = eng->clock().time();
    // At 0 the notice shows and health shows 100 again at once.
    EXPECT_EQ(ship->health, 100);
    EXPECT_EQ(ship->healthText->text, "100");
    EXPECT_TRUE(ship->gameover->activeSelf());
    EXPECT_EQ(score->score, 2500);
    runTo(over + 3 - 0.01);
    EXPECT_TRUE(ship->gameover->activeSelf());
    EXPECT_EQ(score->score, 2500);
    runTo(over + 3 + 0.01);
    EXPECT_FALSE(ship->gameover->activeSelf());
    EXPECT_EQ(score->score, 0);
    EXPECT_EQ(ship->speedMake, 3);
    EXPECT_EQ(ship->health, 100);
    EXPECT_EQ(spawners(), 1u);
}

// Before the next round the notice says how the round ended and the best round so far: the
// best of every round lost or left since the scene loaded, higher or lower than this one.
TEST_F(ClubShooter, TheEndOfARoundSaysItsScoreAndTheBestSoFar) {
    emptySpawnPoints();
    open();
    auto* words = ship->gameover->get<engine::TextLabel>();
    ASSERT_NE(words, nullptr);
    auto loseAt = [&](int32_t points) {
        runFor(0.1);
        score->score = points;
        ship->health = 10;
        enemyAt(shipAt());
        eng->runFrame();
        EXPECT_TRUE(ship->gameover->activeSelf());
        return words->text;
    };
    struct Round {
        int32_t score;
        const char *says, *best;
    };
    const Round rounds[] = {{700, "You scored 700.", "Best so far: 700."},
                            {2500, "You scored 2500.", "Best so far: 2500."},
                            {0, "You scored 0.", "Best so far: 2500."}};
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.score);
        const std::string said = loseAt(r.score);
        EXPECT_NE(said.find(r.says), std::string::npos) << said;
        EXPECT_NE(said.find(r.best), std::string::npos) << said;
        EXPECT_EQ(said.find('{'), std::string::npos) << said;
        runFor(3.1);  // the notice goes with the restart, as ever
        EXPECT_FALSE(ship->gameover->activeSelf());
        EXPECT_EQ(score->score, 0);
    }
    // A round left at 4000 counts as well.
    runFor(0.1);
    score->score = 4000;
    runFor(0.1);
    ship->StopUIGame();
    open();
    EXPECT_NE(loseAt(100).find("Best so far: 4000."), std::string::npos);
    EXPECT_EQ(ship->bestScore(), 4000);
}

TEST_F(ClubShooter, TheIntervalFollowsTheScoreAndKeepsItsValueAtTheRoundFigures) {
    struct Case {
        int32_t score;
        float before, after;
    };
    const Case cases[] = {
        {0, 0.3f, 0.3f},    {500, 2, 2},        {501, 3, 2},        {600, 3, 2},      {1999, 3, 2},
        {2000, 2, 2},       {2000, 0.7f, 0.7f}, {2001, 2, 1.5f},    {2100, 2, 1.5f},  {3000, 1.5f, 1.5f},
        {3000, 0.3f, 0.3f}, {3100, 1.5f, 1},    {4000, 1, 1},       {4000, 3, 3},     {4100, 1, 0.7f},
        {5000, 0.7f, 0.7f}, {5000, 3, 0.7f},    {6000, 0.7f, 0.7f}, {6000, 2, 2},     {6100, 0.7f, 0.5f},
        {7000, 0.5f, 0.5f}, {7000, 3, 3},       {7100, 0.5f, 0.3f}, {99999, 3, 0.3f},
    };
    emptySpawnPoints();
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        ship->speedMake = c.before;
        score->score = c.score;
        eng->runFrame();
        EXPECT_FLOAT_EQ(ship->speedMake, c.after);
        EXPECT_EQ(ship->scoreText->text, std::to_string(c.score));
    }
}

TEST_F(ClubShooter, ABulletHitAddsAHundredAndBothVanish) {
    emptySpawnPoints();
    open();
    runFor(0.1);
    // An enemy just above the muzzle; the bullet reaches it in its first steps.
    GameObject& enemy = enemyAt(ship->bullmakePoss->transform().position() + engine::Vec3{0, 0.7f, 0});
    engine::ObjectId id = enemy.id();
    ship->shootBullet();
    EXPECT_EQ(count("bullet"), 1);
    runFor(0.2);
    EXPECT_EQ(score->score, 100);
    EXPECT_EQ(ship->score, 100);
    EXPECT_EQ(ship->scoreText->text, "100");
    EXPECT_EQ(count("bullet"), 0);
    EXPECT_EQ(count("enemy"), 0);
    EXPECT_TRUE(score->auCrash->isPlaying());
    EXPECT_EQ(ship->health, 100);
    // The enemy's handle is stale now, and stays so when new enemies take its slot.
    EXPECT_EQ(eng->scene()->resolve(id), nullptr);
    for (int i = 0; i < 5; ++i) enemyAt(shipAt() + engine::Vec3{0, 20.0f + float(i), 0});
    EXPECT_EQ(eng->scene()->resolve(id), nullptr);
}

TEST_F(ClubShooter, AScoreAtTheEndOfThirtyTwoBitsStaysThereOnAHit) {
    emptySpawnPoints();
    open();
    runFor(0.1);
    score->score = INT32_MAX - 50;
    enemyAt(ship->bullmakePoss->transform().position() + engine::Vec3{0, 0.7f, 0});
    ship->shootBullet();
    runFor(0.2);
    EXPECT_EQ(score->score, INT32_MAX);
    EXPECT_EQ(ship->scoreText->text, std::to_string(INT32_MAX));
}

TEST_F(ClubShooter, AnEnemyReachingThePlaneVanishesWithoutScoreOrDamage) {
    emptySpawnPoints();
    open();
    runFor(0.1);
    GameObject& plane = object(game::club::kFloor);
    // Falling past the row away from the ship, toward the plane below it.
    enemyAt(plane.transform().position() + engine::Vec3{5, 2.0f, 0});
    runFor(0.6);
    EXPECT_EQ(count("enemy"), 1);
    runFor(0.3);
    EXPECT_EQ(count("enemy"), 0);
    EXPECT_EQ(score->score, 0);
    EXPECT_EQ(ship->health, 100);
}

TEST_F(ClubShooter, TheSpawnerStepByStep) {
    open();
    // The first enemy comes as the game opens, then one every speedMake: the value at the
    // moment of the spawn, not at the next one.
    EXPECT_EQ(count("enemy"), 1);
    const double t0 = eng->clock().time();
    struct Step {
        double at;      // seconds after opening
        int enemies;    // made so far
        int32_t score;  // set just after this time
    };
    const Step steps[] = {
        {2.99, 1, 0},   {3.01, 2, 600},  // 600 points: the interval becomes 2 s at the next frame
        {5.99, 2, 600},                  // but the spawn at 3 s waits the 3 s it saw
        {6.01, 3, 600}, {7.99, 3, 600}, {8.01, 4, 600},
    };
    int made = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        const engine::Ticks until = engine::secondsToTicks(t0 + s.at);
        while ((eng->clock().frame + 1) * engine::kTicksPerSecond / eng->clock().stepsPerSecond <= until) {
            int before = count("enemy");
            eng->runFrame();
            made += std::max(0, count("enemy") - before);
        }
        EXPECT_EQ(made, s.enemies);
        score->score = s.score;
    }
    EXPECT_EQ(spawners(), 1u);
}

TEST_F(ClubShooter, TheSpawnerAndTheRestartFollowTheirTimeline) {
    using K = engine::EventKind;
    constexpr double kFrame = 1.0 / 60;
    constexpr double kHit = 6.5 + kFrame;  // an enemy put on the ship at 6.5 s touches it at the next step
    struct Row {
        double at;  // seconds after opening
        K kind;
        const char* subject;
    };
    const Row timeline[] = {
        {0, K::ObjectMade, "enemy"},  // the first enemy comes as the game opens
        {3, K::ObjectMade, "enemy"},  // then one every 3 s
        {6, K::ObjectMade, "enemy"},
        {6.5, K::ObjectMade, "enemy"},  // the test's, on the ship, with 10 health left
        {kHit, K::SoundStarted, "clubHurt"},
        {kHit, K::ObjectOn, "clubGameOver"},       // no health left: the notice
        {9, K::ObjectMade, "enemy"},               // the spawner goes on under the notice
        {kHit + 3, K::ObjectOff, "clubGameOver"},  // 3 s later the game starts again,
        {kHit + 3, K::ObjectMade, "enemy"},        // from its first enemy at once
        {kHit + 6, K::ObjectMade, "enemy"},  // and 3 s apart: the spawner of before is gone (none at 12)
    };
    // Every draw lands on the first spawn point, near the end of the row: its enemies fall clear
    // of the ship.
    std::fill(ship->emp.begin(), ship->emp.end(), ship->emp.front());
    engine::EventLog& log = backend.events();
    log.start();
    const int64_t frame0 = eng->clock().frame;
    const engine::Ticks t0 = eng->clock().now;
    open();
    runTo(eng->clock().time() + 6.5);
    ship->health = 10;
    enemyAt(shipAt());
    runTo(eng->clock().time() + 6.6);

    auto line = [&](engine::Ticks at, K kind, const std::string& subject) {
        char when[32];
        std::snprintf(when, sizeof when, "%.4f s ", engine::ticksToSeconds(at - t0));
        return when + std::string(engine::kindName(kind)) + " " + subject;
    };
    std::vector<std::string> expected, found;
    for (const Row& r : timeline) {
        // The frame that reaches r.at: frame n ends at n × 10⁶ / 60 microseconds.
        const int64_t frame = frame0 + int64_t(r.at * 60 + 0.5);
        expected.push_back(
            line(frame * engine::kTicksPerSecond / eng->clock().stepsPerSecond, r.kind, r.subject));
    }
    for (const engine::Event& e : log.events()) {
        const bool kept = e.kind == K::ObjectMade || (e.kind == K::SoundStarted && e.subject == "clubHurt") ||
                          ((e.kind == K::ObjectOn || e.kind == K::ObjectOff) && e.subject == "clubGameOver");
        if (kept) found.push_back(line(e.time, e.kind, e.subject));
    }
    EXPECT_EQ(found, expected);
}

TEST_F(ClubShooter, AnEmptySpawnPointMakesNothingButWaitsTheInterval) {
    std::vector<GameObject*> points = ship->emp;
    emptySpawnPoints();
    open();
    const double t0 = eng->clock().time();
    runTo(t0 + 2.95);
    EXPECT_EQ(count("enemy"), 0);
    EXPECT_EQ(spawners(), 1u);
    // Filled again: the next spawn comes only when the empty draw's interval has run out.
    ship->emp = points;
    runTo(t0 + 2.99);
    EXPECT_EQ(count("enemy"), 0);
    runTo(t0 + 3.01);
    EXPECT_EQ(count("enemy"), 1);
}

TEST_F(ClubShooter, ClosingAndReopeningStartsFromZero) {
    open();
    runFor(0.1);
    score->score = 600;
    ship->health = 10;
    enemyAt(shipAt());  // the last hit: game over, a restart pending
    fingerOn(object("clubFire"));
    runFor(1.0);
    ASSERT_TRUE(ship->gameover->activeSelf());
    ASSERT_GT(count("bullet"), 5);
    ASSERT_EQ(eng->tapControl(object("clubExit")).object, &object("clubExit"));
    eng->input().push({0, 0, false});
    // Leaving frees the character, switches the screen off and silences it at once.
    EXPECT_FALSE(pl().dontMove);
    EXPECT_FALSE(pl().objs[game::club::kPanel]->activeSelf());
    EXPECT_FALSE(pl().checkCams[game::club::kCamera]->object().activeSelf());
    EXPECT_FALSE(pl().ef[game::club::kMusic]->isPlaying());
    EXPECT_EQ(score->score, 0);
    EXPECT_EQ(ship->health, 100);
    EXPECT_EQ(ship->speedMake, 3);
    eng->runFrame();
    // Nothing of the closed game is left: not an object, not a timed sequence.
    EXPECT_EQ(liveObjects(), baseObjects);
    EXPECT_EQ(eng->scheduler().count(), baseSequences);
    runFor(4);  // the restart that was pending does not come
    EXPECT_EQ(spawners(), 0u);
    EXPECT_EQ(liveObjects(), baseObjects);
    open();
    eng->runFrame();
    EXPECT_EQ(ship->score, 0);
    EXPECT_EQ(ship->health, 100);
    EXPECT_EQ(ship->speedMake, 3);
    EXPECT_FALSE(ship->gameover->activeSelf());
    EXPECT_EQ(ship->scoreText->text, "0");
    EXPECT_EQ(ship->healthText->text, "100");
}

TEST_F(ClubShooter, ALongBurstKeepsAboutThirtyBulletsAndEveryOneEnds) {
    open();
    fingerOn(object("clubFire"));
    int most = 0;
    for (int i = 0; i < 60 * 20; ++i) {
        eng->runFrame();
        most = std::max(most, count("bullet"));
    }
    EXPECT_GE(most, 29);
    EXPECT_LE(most, 31);
    eng->input().push({0, 0, false});
    pl().ExitUIGame();
    eng->runFrame();
    EXPECT_EQ(liveObjects(), baseObjects);
    EXPECT_EQ(eng->scheduler().count(), baseSequences);
}

TEST_F(ClubShooter, PressingFasterThanTheGameReactsLeavesNothingBehind) {
    std::mt19937 draw(11);
    bool shown = false;
    for (int i = 0; i < 3000; ++i) {
        switch (draw() % 8) {
            case 0:
                if (!shown) open();
                shown = true;
                break;
            case 1:
                pl().ExitUIGame();
                shown = false;
                break;
            case 2:
                ship->goleft();
                break;
            case 3:
                ship->goright();
                break;
            case 4:
                ship->goStop();
                break;
            default:
                ship->shootBullet();
                break;
        }
        if (draw() % 3 == 0) eng->runFrame();
    }
    pl().ExitUIGame();
    eng->runFrame();
    EXPECT_EQ(liveObjects(), baseObjects);
    EXPECT_EQ(eng->scheduler().count(), baseSequences);
    EXPECT_EQ(ship->liveObjects(), 0u);
}

}  // namespace
