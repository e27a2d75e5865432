// W5, the story: the whole walkthrough (tests/scenarios/walkthrough.scn: the logo, New game, all
// seven pieces, the ending, the credits, the main menu again) played headless in one process,
// from loading the first scene to the walkthrough's last line, with the store in memory.
// Figures: game seconds per wall second, and the process's peak memory (maximum resident set,
// which includes the benchmark library's own few megabytes).
// The same run as the player's binary does it, for comparison:
//   /usr/bin/time -v build/release/app/seven-pieces --headless --scenario tests/scenarios/walkthrough.scn
// Run: build/release/bench/story_bench
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <sstream>
#include <stdexcept>

#include "bench/smoke.h"
#include "engine/scenario/scenario.h"
#include "flow/game.h"
#include "tests/support/game_engine.h"

namespace {

void BM_W5_Story(benchmark::State& state) {
    // The smoke run plays a short scenario of the same kind (the menu, New game, the first steps).
    const std::string file = std::string(SP_SOURCE_DIR) + "/tests/scenarios/" +
                             bench::size<std::string>("walkthrough.scn", "menu_new_game_without_story.scn");
    double game = 0, wall = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        test::GameEngine g(true);
        g.eng->validateScenes(game::kSceneCount);
        g.eng->loadSceneNow(0);
        std::ostringstream out, err;
        auto outcome = engine::runScenario(*g.eng, game::scenarioHooks(), file, out, err);
        if (outcome.exitCode != 0) throw std::runtime_error(file + " failed: " + err.str());
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += g.eng->clock().time();
    }
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    state.counters["game_s"] = game / double(state.iterations());
    state.counters["game_s_per_wall_s"] = game / wall;
    state.counters["peak_MiB"] = double(use.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_W5_Story)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
