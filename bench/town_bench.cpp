// One frame of the town, headless: the character walking back and forth across the plaza,
// the walkers patrolling, the zones reporting, the status tick and the faces running; with the
// event log off (as the game runs) and recording with every face followed (as a timeline test).
// Run: build/release/bench/town_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/smoke.h"
#include "engine/internal/event_log.h"
#include "shared/face.h"
#include "tests/support/game_engine.h"
#include "world/player.h"

namespace {

void BM_TownFrame(benchmark::State& state) {
    test::GameEngine game(true);
    engine::Engine& eng = *game.eng;
    eng.loadSceneNow(1);
    game::player* pl = &game.script<game::player>();
    engine::EventLog& log = game.backend.events();
    if (state.range(0) == 1) {
        for (engine::Script* s : eng.scene()->scripts())
            if (auto* f = dynamic_cast<game::FaceScript*>(s))
                log.watchFace(s->type().name, [f] { return f->face; });
        log.start();
    }
    pl->moveDirect(eng.scene()->findAny("point0"));
    const engine::Vec3 ends[] = {eng.scene()->findAny("point34")->transform().position(),
                                 eng.scene()->findAny("point0")->transform().position()};
    int leg = 0;
    std::vector<double> frames;
    for (auto _ : state) {
        if (pl->agent->remainingDistance() == 0) pl->agent->setDestination(ends[leg++ % 2]);
        auto t0 = std::chrono::steady_clock::now();
        eng.runFrame();
        frames.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_us"] = frames[frames.size() / 2];
    state.counters["p99_us"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["legs"] = leg;
    state.counters["logged"] = double(log.events().size());
}
BENCHMARK(BM_TownFrame)
    ->ArgName("log")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(bench::size(20000, 1))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
