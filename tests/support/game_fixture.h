// Test support: the real game scene, headless, started at time 0, with helpers to reach its
// scripts and objects.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "tests/support/game_engine.h"
#include "world/player.h"

namespace test {

class GameScene : public ::testing::Test, protected GameEngine {
protected:
    explicit GameScene(bool withPhysics = false) : GameEngine(withPhysics) { eng->loadSceneNow(1); }
    game::player& pl() { return script<game::player>(); }
    engine::GameObject& object(const std::string& name) {
        engine::GameObject* o = eng->scene()->findAny(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    engine::Collider& zone(const std::string& name) {
        auto* c = object(name).get<engine::Collider>();
        if (!c) throw std::runtime_error("no collider on " + name);
        return *c;
    }
    /// Runs every frame up to the last one not after `t` seconds of game time.
    void runTo(double t) {
        engine::Ticks until = engine::secondsToTicks(t);
        auto next = [&] {
            return (eng->clock().frame + 1) * engine::kTicksPerSecond / eng->clock().stepsPerSecond;
        };
        while (next() <= until) eng->runFrame();
    }
    void runFor(double seconds) { runTo(eng->clock().time() + seconds); }
    /// The indices of the cameras of an array that are on.
    static std::vector<size_t> camerasOn(const std::vector<engine::Camera*>& cams) {
        std::vector<size_t> on;
        for (size_t i = 0; i < cams.size(); ++i)
            if (cams[i] && cams[i]->object().activeSelf()) on.push_back(i);
        return on;
    }
};

}  // namespace test
