// The scheduler under the load of many repeating sequences: each waits 2 s, then 0.15 s, then
// starts a fresh copy of itself (the shape of a face loop), for 600 s of game time at 60 frames
// per second. Run: build/release/bench/scheduler_bench
#include <benchmark/benchmark.h>

#include "bench/smoke.h"
#include "engine/registry.h"
#include "tests/support/fixture.h"

namespace {

class looper : public engine::Script {
public:
    static constexpr const char* kClassName = "looper";
    static void describe(engine::Registrar<looper>& r) { r.sequence("pass", &looper::pass); }
    engine::Sequence pass() {
        ++passes;
        co_await wait(2.0);
        co_await wait(0.15);
        start("pass");
    }
    void begin(int n) {
        for (int i = 0; i < n; ++i) start("pass");
    }
    int64_t passes = 0;
};

void BM_RepeatingSequences(benchmark::State& state) {
    engine::ScriptTypes types;
    types.add<looper>();
    const int sequences = int(state.range(0));
    int64_t resumes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::World world(types);
        world.scene(0, R"({"objects": [{"name": "host", "components": [{"type": "looper"}]}]})");
        world.load(0);
        auto& host = world.script<looper>("host");
        host.begin(sequences);
        state.ResumeTiming();
        world.run(bench::size(600.0, 1.0));
        resumes += host.passes;
    }
    state.counters["frames"] = 600.0 * 60;
    state.counters["passes/s"] = benchmark::Counter(double(resumes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RepeatingSequences)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
