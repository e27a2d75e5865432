// Test support for the story: the real game scene, headless, with a store the test chooses.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "shared/att.h"
#include "shared/townsfolk.h"
#include "flow/main_menu.h"
#include "shared/dave.h"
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

    /// The game scene past the menu: the character is free to move.
    void play() {
        pl->dontMove = false;
    }

    game::player* pl = nullptr;
    game::main* menu = nullptr;
    game::dave* save = nullptr;
};

/// One frame at 60 steps a second: the most a timed step can come after its exact time.
constexpr double kFrame = 1.0 / 60.0 + 1e-9;

}  // namespace story
