// Test support for the story: the real game scene, headless, with a store the test chooses.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "characters/att.h"
#include "characters/townsfolk.h"
#include "engine/engine.h"
#include "engine/headless/headless_backend.h"
#include "flow/game.h"
#include "flow/main_menu.h"
#include "save/dave.h"
#include "world/player.h"

namespace story {

using Routine = engine::Sequence (game::player::*)();

/// The game scene as it opens, on the menu, with the character held.
class GameScene {
public:
    explicit GameScene(std::unique_ptr<engine::Store> store = nullptr) {
        game::registerScripts(types);
        engine::EngineConfig config;
        config.sceneDir = SP_SCENE_DIR;
        config.store = std::move(store);
        eng = std::make_unique<engine::Engine>(backend, types, std::move(config));
        eng->log().quiet = true;
        reload();
    }

    /// A fresh load of the game scene; only the store is kept.
    void reload() {
        eng->loadSceneNow(1);
        pl = &script<game::player>();
        menu = &script<game::main>();
        save = &script<game::dave>();
    }

    template <class S>
    S& script() {
        for (engine::Script* s : eng->scene()->scripts())
            if (auto* t = dynamic_cast<S*>(s)) return *t;
        throw std::runtime_error("the game scene has no such script");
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

    engine::ScriptTypes types;
    engine::HeadlessBackend backend{1280, 720, 60};
    std::unique_ptr<engine::Engine> eng;
    game::player* pl = nullptr;
    game::main* menu = nullptr;
    game::dave* save = nullptr;
};

/// One frame at 60 steps a second: the most a timed step can come after its exact time.
constexpr double kFrame = 1.0 / 60.0 + 1e-9;

}  // namespace story
