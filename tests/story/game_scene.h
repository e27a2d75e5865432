// Test support for the story: the real game scene, headless, with a store the test chooses.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "flow/main_menu.h"
#include "save/dave.h"
#include "shared/att.h"
#include "shared/townsfolk.h"
#include "tests/support/game_engine.h"
#include "world/player.h"

namespace story {

using Routine = engine::Sequence (game::player::*)();

/// The game scene as it opens, on the menu, with the character held.
class GameScene : public test::GameEngine {
public:
    explicit GameScene(std::unique_ptr<engine::Store> store = nullptr) : GameEngine(false, std::move(store)) {
        reload();
    }

    /// A fresh load of the game scene; only the store is kept.
    void reload() {
        eng->loadSceneNow(1);
        pl = &script<game::player>();
        menu = &script<game::main>();
        save = &script<game::dave>();
    }

    engine::Store& store() { return eng->store(); }
    double now() const { return eng->clock().time(); }

    /// Runs frames until `seconds` of game time have passed.
    void run(double seconds) {
        engine::Ticks until = eng->clock().now + engine::secondsToTicks(seconds);
        while (eng->clock().now < until) eng->runFrame();
    }

    /// Starts one of the player's routines directly, as an arrival does.
    engine::SequenceId start(Routine r) { return eng->scheduler().start(*pl, (pl->*r)()); }

    /// Runs frames until the sequence has ended (at most `limit` s); the seconds it took.
    double runUntilDone(engine::SequenceId id, double limit = 120) {
        double begin = now();
        while (eng->scheduler().isRunning(id) && now() - begin < limit) eng->runFrame();
        return now() - begin;
    }

    /// Follows every face in the event log: each townsperson's `face` under its class name, and
    /// the head as "att", talking (2) while one of its talking loops runs, idle (1) otherwise.
    void watchFaces() {
        engine::EventLog& log = backend.events();
        for (engine::Script* s : eng->scene()->scripts()) {
            if (auto* t = dynamic_cast<game::Townsperson*>(s))
                log.watchFace(s->type().name, [t] { return t->face; });
            else if (auto* head = dynamic_cast<game::att*>(s))
                log.watchFace("att", [this, head] {
                    return eng->scheduler().count(*head, "faceCheckTalk") > 0 ? 2 : 1;
                });
        }
    }

    /// The game scene past the menu: the character is free to move.
    void play() { pl->dontMove = false; }

    game::player* pl = nullptr;
    game::main* menu = nullptr;
    game::dave* save = nullptr;
};

/// The state a visit finds. Everything not named is as the scene loads it, except that the
/// story has begun (lbig at 1) and the character is free to move.
struct Story {
    int lbig = 1, pman = 0, vadi = 0, ham = 0, nazm = 0, fre = 0, dudi = 0, sim = 0, doc = 0, naser = 0;
    bool nowTalking = false, dontMove = false;
    bool fixSaba = false;
    int fixedHeater = 0, cinemaFinds = 0;
    bool wcTalk = false, cafeDone = false, oil = false, goz = false, phone = false, car = false,
         hotelDone = false;
    bool inCafe = false;  ///< the character is inside the café (fre's smoke answers)

    void applyTo(game::player& p) const {
        p._lbig->talk = lbig;
        p._pman->talk = pman;
        p._vadi->talk = vadi;
        p._ham->talk = ham;
        p._nazm->talk = nazm;
        p._fre->talk = fre;
        p._dudi->talk = dudi;
        p._sim->talk = sim;
        p._doc->talk = doc;
        p.naserTalk = naser;
        p.nowTalking = nowTalking;
        p.dontMove = dontMove;
        p.fixSaba = fixSaba;
        p.fixedHeater = fixedHeater;
        p.cinemaSecFind = cinemaFinds;
        p.wcTalk = wcTalk;
        p.cafeDemoFinished = cafeDone;
        p.jenHasOil = oil;
        p.jenHasGoz = goz;
        p.icoGushi->setActive(phone);
        p.icoCar->setActive(car);
        p.onceTalkmm = hotelDone;
        p._fre->playerIsInKafe = inCafe;
    }
};

/// One frame at 60 steps a second: the most a timed step can come after its exact time.
constexpr double kFrame = 1.0 / 60.0 + 1e-9;

}  // namespace story
