// What one keypad key costs as the input grows (thousands of presses without a check), and
// what one press of a long text costs: the first stays flat, the second grows with the text.
// Run: build/release/bench/keypad_bench
#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/game_engine.h"
#include "world/player.h"

namespace {

/// One key press on an input already `range(0)` characters long.
void BM_KeyOnALongInput(benchmark::State& state) {
    test::GameEngine game;
    game.eng->loadSceneNow(1);
    game::player& pl = game.script<game::player>();
    const std::string key = "7";
    const std::string start(size_t(state.range(0)), '7');
    pl.inputNumber = start;
    size_t presses = 0;
    for (auto _ : state) {
        pl.OnNumberClicked(key);
        if (++presses == 4096) {  // keep the length near where it started
            state.PauseTiming();
            pl.inputNumber = start;
            presses = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(pl.displayText->text.data());
}
BENCHMARK(BM_KeyOnALongInput)->Arg(0)->Arg(1000)->Arg(100000)->Arg(1000000);

/// One press whose key passes a text `range(0)` characters long, then the check.
void BM_PressOfALongText(benchmark::State& state) {
    test::GameEngine game;
    game.eng->loadSceneNow(1);
    game::player& pl = game.script<game::player>();
    const std::string key(size_t(state.range(0)), '9');
    for (auto _ : state) {
        pl.OnNumberClicked(key);
        pl.OnCheckButtonClicked();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PressOfALongText)->Arg(10)->Arg(10000)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
