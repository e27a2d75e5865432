// Fuzz target: a scenario file of arbitrary bytes is read and checked line by line as the runner
// does before its first line runs, and every word of every line is then looked up as a path, an
// object and a script in the running game scene (reads only: nothing runs, so the scene stays as
// loaded). A bad line must end in a ScenarioSyntaxError and a path that names nothing in a
// ScenarioLookupError; anything else is a finding.
//
// The bytes also go through the runner's file reader, as a file on disk: read whole when they fit
// its limit and refused, naming the file, when they are one byte over it; a FIFO beside them is
// refused unread. A reader that hangs, reads past its limit or passes a file it refused is a
// finding.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/headless/headless_backend.h"
#include "engine/internal/engine.h"
#include "engine/scenario/scenario.h"
#include "engine/scenario/value.h"
#include "flow/game.h"
#include "tests/fuzz/fuzz_dir.h"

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

/// The reader's limits on a file holding `text`: the limit met exactly, and missed by one byte.
void readAsAFile(const fuzz::Dir& dir, const std::string& text) {
    static const std::string fifo = [&] {
        std::string path = (dir.path() / "fifo.scn").string();
        std::string got, error;
        if (::mkfifo(path.c_str(), 0600) != 0 || engine::readScenarioFile(path, got, error) ||
            error.find("fifo.scn: the scenario is a FIFO") == std::string::npos)
            std::abort();
        return path;
    }();
    const std::string file = (dir.path() / "input.scn").string();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string got, error;
    if (!engine::readScenarioFile(file, got, error, text.size()) || got != text) std::abort();
    if (text.empty()) return;
    if (engine::readScenarioFile(file, got, error, text.size() - 1) ||
        error.find("input.scn: the scenario is larger than") == std::string::npos)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game g;
    static fuzz::Dir dir("scenario");
    const std::string text(reinterpret_cast<const char*>(data), size);
    readAsAFile(dir, text);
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
