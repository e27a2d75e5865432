// Test and benchmark support: the game's script classes and a headless engine over the real
// scene files, optionally with the town's physics and navigation and a chosen store.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/headless/headless_backend.h"
#include "engine/internal/engine.h"
#include "flow/game.h"

namespace test {

class GameEngine {
public:
    explicit GameEngine(bool withWorld = false, std::unique_ptr<engine::Store> store = nullptr,
                        std::string sceneDir = SP_SCENE_DIR) {
        game::registerScripts(types);
        engine::EngineConfig config;
        config.sceneDir = std::move(sceneDir);
        config.pictureDir = SP_PICTURE_DIR;  // a copy of the scenes shows the game's own pictures
        config.store = std::move(store);
        config.video = engine::makeFfmpegVideoCodec();  // the clips' lengths decide when they end
        if (withWorld) {
            config.physics = engine::makeBulletPhysics();
            config.navigation = engine::makeRecastNavigation();
        }
        eng = std::make_unique<engine::Engine>(backend, types, std::move(config));
        eng->log().quiet = true;
    }

    /// The first script of class S in the loaded scene.
    template <class S>
    S& script() {
        for (engine::Script* s : eng->scene()->scripts())
            if (auto* t = dynamic_cast<S*>(s)) return *t;
        throw std::runtime_error("the scene has no such script");
    }

    engine::ScriptTypes types;
    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Engine> eng;
};

}  // namespace test
