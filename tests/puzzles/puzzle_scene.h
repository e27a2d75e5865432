// Test support for the puzzles: the real game scene, headless, past the menu, with the scene's
// own buttons pressed as a player would press them and time run frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "activities/recital.h"
#include "engine/internal/scene.h"
#include "save/dave.h"
#include "shared/townsfolk.h"
#include "shared/wiring.h"
#include "tests/support/game_engine.h"
#include "tests/support/held_scripts.h"
#include "world/player.h"

namespace puzzles_test {

class PuzzleScene : public ::testing::Test, protected test::GameEngine {
protected:
    explicit PuzzleScene(bool withWorld = false) : GameEngine(withWorld) { load(); }

    /// A fresh load of the game scene (only the store is kept), past the menu.
    void load() {
        eng->loadSceneNow(1);
        p = &script<game::player>();
        save = &script<game::dave>();
        // Play as if the menu had been left: its panels would take every touch.
        object("mainMenu").setActive(false);
        object("menuElement").setActive(false);
        p->dontMove = false;
    }

    engine::GameObject& object(const std::string& name) {
        engine::GameObject* o = eng->scene()->findAny(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }

    /// Presses the visible scene button bound to the player's `handler` (with `arg`, when the
    /// handler takes one), as a touch on it would. Fails the test when there is none.
    void press(const std::string& handler, const std::string& arg = "") {
        for (auto& o : eng->scene()->objects()) {
            auto* b = o->get<engine::Button>();
            if (!b || b->handler != handler || b->target != p || b->arg != arg || !o->visible()) continue;
            b->press();
            return;
        }
        ADD_FAILURE() << "no visible button bound to " << handler << " " << arg;
    }

    /// Runs `n` frames (at 60 a second each is 1/60 s of game time).
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng->runFrame();
    }
    /// Runs the frames of `s` seconds; a step due `s` after now has run when it returns.
    void seconds(double s) { frames(int(std::lround(s * eng->clock().stepsPerSecond))); }
    double now() const { return eng->clock().time(); }

    static bool on(const engine::GameObject* o) { return o && o->activeSelf(); }
    static bool playing(const engine::AudioSource* a) { return a && a->isPlaying(); }

    /// Everything the inspection's exit button closes, shown, and the recital set playing on:
    /// a solved panel closes its view as that button does, so all of it must go.
    void showWhatTheExitCloses() {
        for (engine::GameObject* o :
             {p->btnExitCheck, p->safeboxUI, p->heaterUI, p->tempUI, p->objs[kRecitalPanel]})
            o->setActive(true);
        game::setCamera(p->checkCams[kSomeCloseUp], true);
        test::kiosk(*p)->btn_AutoPlay_K();
        ASSERT_EQ(eng->scheduler().count(*test::kiosk(*p), "PlayNextClip"), 1u);
    }
    void expectClosedAsTheExitDoes() {
        for (engine::GameObject* o :
             {p->btnExitCheck, p->safeboxUI, p->heaterUI, p->tempUI, p->objs[kRecitalPanel]})
            EXPECT_FALSE(on(o)) << o->name();
        for (const engine::Camera* c : p->checkCams) EXPECT_FALSE(c->isOn()) << c->object().name();
        EXPECT_EQ(eng->scheduler().count(*test::kiosk(*p), "PlayNextClip"), 0u) << "the recital stops";
        EXPECT_FALSE(p->dontMove);
    }
    static constexpr size_t kRecitalPanel = 23;  ///< objs: the recital player's panel
    static constexpr size_t kSomeCloseUp = 7;    ///< checkCams: a close-up of another inspection

    game::player* p = nullptr;
    game::dave* save = nullptr;
};

/// One frame at 60 steps a second.
constexpr int kFramesPerSecond = 60;

}  // namespace puzzles_test
