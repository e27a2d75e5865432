// Fuzz target: a scenario file of arbitrary bytes is read and checked line by line as the runner
// does before its first line runs, and every word of every line is then looked up as a path, an
// object and a script in the running game scene (reads only: nothing runs, so the scene stays as
// loaded). A bad line must end in a ScenarioSyntaxError and a path that names nothing in a
// ScenarioLookupError; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "engine/headless/headless_backend.h"
#include "engine/internal/engine.h"
#include "engine/scenario/scenario.h"
#include "engine/scenario/value.h"
#include "flow/game.h"

namespace {

/// The game scene as a scenario finds it at the start: the menu over the town.
struct Game {
    Game() : hooks(game::scenarioHooks()) {
        game::registerScripts(types);
        engine::EngineConfig config;
        config.sceneDir = SP_SCENE_DIR;
        config.physics = engine::makeBulletPhysics();
        config.navigation = engine::makeRecastNavigation();
        eng = std::make_unique<engine::Engine>(backend, types, std::move(config));
        eng->log().quiet = true;
        eng->loadSceneNow(game::kGameScene);
    }
    engine::ScriptTypes types;
    engine::HeadlessBackend backend;
    engine::ScenarioHooks hooks;
    std::unique_ptr<engine::Engine> eng;
};

/// Every way a scenario line reads a word from the game.
void lookUp(Game& g, const std::string& word) {
    try {
        auto place = engine::resolvePath(*g.eng, g.hooks, word);
        place->get().show();
        try {
            place->entries();
        } catch (const engine::ScenarioSyntaxError&) {
        }
    } catch (const engine::ScenarioSyntaxError&) {
    } catch (const engine::ScenarioLookupError&) {
    }
    try {
        engine::resolveObject(*g.eng, g.hooks, word);
    } catch (const engine::ScenarioSyntaxError&) {
    } catch (const engine::ScenarioLookupError&) {
    }
    try {
        engine::resolveScript(*g.eng, word);
    } catch (const engine::ScenarioLookupError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game g;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        std::istringstream in(text);
        engine::checkScenario(in, engine::Clock::capacitySeconds(g.eng->clock().stepsPerSecond));
    } catch (const engine::ScenarioSyntaxError&) {
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        try {
            for (const engine::Token& t : engine::tokenize(line)) lookUp(g, t.text);
        } catch (const engine::ScenarioSyntaxError&) {
        }
    }
    return 0;
}
