// Five fixed workloads, defined so that another engine can run exactly the same work:
//   W0 empty frames   a scene with no objects, 36,000 frames at a fixed 1/60 s step.
//   W1 sequences      N objects, each first waiting its own offset drawn uniformly from [0, 2.15) s,
//                     then running a repeating sequence (wait 2.0 s, then 0.15 s, then start a
//                     fresh copy of itself); 600 s of game time at 1/60 s. N = 10,000 and 100,000.
//   W2 paths          a flat 200 x 200 floor with 50 box obstacles, the navigation mesh built
//                     once; 100,000 path queries (path and its straightened corners) between
//                     random points of the mesh.
//   W3 rays           500 static boxes scattered on 200 x 200 over a ground plane; 100,000 ray
//                     casts from random points above, pointing down and at an angle, with one
//                     physics step after every 1,000.
//   W4 the town       one headless frame of the town, the character walking across the plaza
//                     and back, the walkers patrolling, no conversation open.
// Every random draw comes from std::mt19937 seeded with 1 (a fresh generator per workload),
// mapped to [lo, hi) as lo + (hi - lo) * draw / 2^32, so the numbers are the same everywhere.
// W1 also reports the memory of one live sequence: the heap bytes held (as malloc_usable_size
// counts them) with the N sequences waiting at the end of the run, less those held before the
// first was started, divided by N.
// Run: build/release/bench/workloads_bench
// SP_W1_FRAMES=n runs W1 for n frames instead of its 36,000, to look at it under a profiler
// (valgrind, say); its figures are then not the workload's.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/smoke.h"
#include "engine/internal/event_log.h"
#include "engine/registry.h"
#include "tests/support/fixture.h"
#include "tests/support/game_engine.h"
#include "tests/world/world_fixture.h"
#include "world/player.h"

// Every plain new and delete of the program goes through here, so that the heap bytes held at
// any moment can be read (the benchmarks run on one thread). Over-aligned allocations keep the
// library's own functions and are not counted; nothing here makes one.
namespace {
size_t heapBytesHeld = 0;
}  // namespace

void* operator new(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    heapBytesHeld += malloc_usable_size(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    heapBytesHeld -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}

namespace {

constexpr double kStep = 1.0 / 60;
const int kFrames = bench::size(36000, 60);  // 600 s of game time at 1/60 s

/// The workloads' one source of numbers (see the header for the exact mapping).
struct Draws {
    std::mt19937 gen{1};
    double uniform(double lo, double hi) { return lo + (hi - lo) * (double(gen()) / 4294967296.0); }
};

// --- W0 -----------------------------------------------------------------------------------------

void BM_W0_EmptyFrames(benchmark::State& state) {
    engine::ScriptTypes types;
    for (auto _ : state) {
        state.PauseTiming();
        test::World world(types);
        world.scene(0, R"({"objects": []})");
        world.load(0);
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) world.engine->runFrame();
    }
    state.counters["frames"] = kFrames;
    state.counters["per_frame"] = benchmark::Counter(
        double(kFrames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_W0_EmptyFrames)->Unit(benchmark::kMillisecond);

// --- W1 -----------------------------------------------------------------------------------------

/// One object's repeating sequence, started after its own offset; counts every resumed step.
class repeater : public engine::Script {
public:
    static constexpr const char* kClassName = "repeater";
    static void describe(engine::Registrar<repeater>& r) {
        r.sequence("first", &repeater::first);
        r.sequence("pass", &repeater::pass);
    }
    engine::Sequence first() {
        co_await wait(offset);
        ++*resumes;
        start("pass");
    }
    engine::Sequence pass() {
        co_await wait(2.0);
        ++*resumes;
        co_await wait(0.15);
        ++*resumes;
        start("pass");
    }
    void go() { start("first"); }
    double offset = 0;
    int64_t* resumes = nullptr;  // shared by every object of the run
};

/// W1's frames: the workload's, unless SP_W1_FRAMES asks for a shorter run to profile.
int w1Frames() {
    const char* n = std::getenv("SP_W1_FRAMES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : kFrames;
}

void BM_W1_Sequences(benchmark::State& state) {
    const int frames = w1Frames();
    engine::ScriptTypes types;
    types.add<repeater>();
    const int objects = int(state.range(0));
    std::string json = R"({"objects": [)";
    for (int i = 0; i < objects; ++i) {
        if (i) json += ',';
        json += R"({"name": "o)";
        json += std::to_string(i);
        json += R"(", "components": [{"type": "repeater"}]})";
    }
    json += "]}";
    int64_t resumes = 0;
    double bytesPerSequence = 0;
    std::unique_ptr<test::World> world;  // the last run's scene goes outside the timing
    for (auto _ : state) {
        state.PauseTiming();
        world = std::make_unique<test::World>(types);
        world->scene(0, json);
        world->load(0);
        const size_t heldWithout = heapBytesHeld;
        Draws draws;
        for (engine::Script* s : world->engine->scene()->scripts()) {
            auto& r = dynamic_cast<repeater&>(*s);
            r.offset = draws.uniform(0, 2.15);
            r.resumes = &resumes;
            r.go();
        }
        state.ResumeTiming();
        for (int f = 0; f < frames; ++f) world->engine->runFrame();
        state.PauseTiming();
        // Every object has exactly one sequence waiting between frames.
        const size_t live = world->engine->scheduler().count();
        if (live != size_t(objects)) throw std::runtime_error("W1 ended with a sequence missing");
        bytesPerSequence = (double(heapBytesHeld) - double(heldWithout)) / double(live);
        state.ResumeTiming();
    }
    state.counters["bytes_per_sequence"] = bytesPerSequence;
    state.counters["per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_step"] =
        benchmark::Counter(double(resumes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["steps"] = double(resumes) / double(state.iterations());
}
BENCHMARK(BM_W1_Sequences)
    ->ArgName("objects")
    ->Arg(10000)
    ->Arg(bench::size(100000, 1000))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// --- W2 -----------------------------------------------------------------------------------------

void BM_W2_Paths(benchmark::State& state) {
    test::WorldScene w;
    w.ground("floor", 0, 0, 200, 200);
    Draws draws;
    for (int i = 0; i < 50; ++i) {
        // A box 2..8 wide and deep, 2 high, standing on the floor.
        float x = float(draws.uniform(-90, 90)), z = float(draws.uniform(-90, 90));
        float sx = float(draws.uniform(2, 8)), sz = float(draws.uniform(2, 8));
        w.box(w.object("box" + std::to_string(i), {x, 1, z}), {sx, 2, sz});
    }
    engine::NavAgent& agent = w.walker("walker", {0, 0, 0});
    w.build();
    const int kQueries = bench::size(100000, 100);
    struct Query {
        engine::Vec3 from, to;
    };
    std::vector<Query> queries;
    queries.reserve(kQueries);
    while (int(queries.size()) < kQueries) {
        auto a = w.navigation().nearestPoint(
            {float(draws.uniform(-100, 100)), 0, float(draws.uniform(-100, 100))});
        auto b = w.navigation().nearestPoint(
            {float(draws.uniform(-100, 100)), 0, float(draws.uniform(-100, 100))});
        if (a && b) queries.push_back({*a, *b});
    }
    size_t next = 0, found = 0, corners = 0;
    for (auto _ : state) {
        // The walker is put on the query's start (a nearest-point lookup) as part of the query.
        const Query& q = queries[next++ % queries.size()];
        w.navigation().warp(agent, q.from);
        found += w.navigation().setDestination(agent, q.to);
        corners += agent.corners_.size();
    }
    if (found == 0) throw std::runtime_error("no path query found a path on the floor");
    state.counters["found"] = double(found) / double(state.iterations());
    state.counters["corners"] = double(corners) / double(state.iterations());
}
BENCHMARK(BM_W2_Paths)->Iterations(bench::size(100000, 1))->Unit(benchmark::kMicrosecond);

// --- W3 -----------------------------------------------------------------------------------------

void BM_W3_Rays(benchmark::State& state) {
    test::WorldScene w;
    w.box(w.object("ground", {0, -0.5f, 0}), {200, 1, 200});
    Draws draws;
    for (int i = 0; i < 500; ++i) {
        float x = float(draws.uniform(-100, 100)), z = float(draws.uniform(-100, 100));
        float s = float(draws.uniform(0.5, 4)), h = float(draws.uniform(0.5, 6));
        w.box(w.object("box" + std::to_string(i), {x, h / 2, z}), {s, h, s});
    }
    w.physics().build(*w.scene);
    const int kRays = bench::size(100000, 100);
    std::vector<engine::Ray> rays;
    rays.reserve(kRays);
    for (int i = 0; i < kRays; ++i) {
        // From 5..20 above a point of the square, half straight down and half leaning up to 45°.
        engine::Vec3 origin{float(draws.uniform(-100, 100)), float(draws.uniform(5, 20)),
                            float(draws.uniform(-100, 100))};
        double lean = (i % 2) ? draws.uniform(0, M_PI / 4) : 0.0, heading = draws.uniform(0, 2 * M_PI);
        engine::Vec3 dir{float(std::sin(lean) * std::cos(heading)), float(-std::cos(lean)),
                         float(std::sin(lean) * std::sin(heading))};
        rays.push_back({origin, dir});
    }
    std::vector<engine::TriggerEvent> events;
    size_t next = 0, hits = 0;
    for (auto _ : state) {
        hits += w.physics().raycast(rays[next % rays.size()]).has_value();
        if (++next % 1000 == 0) {
            events.clear();
            w.physics().step(kStep, events);
        }
    }
    state.counters["hit"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_W3_Rays)->Iterations(bench::size(100000, 1))->Unit(benchmark::kMicrosecond);

// --- W4 -----------------------------------------------------------------------------------------

void BM_W4_TownFrame(benchmark::State& state) {
    test::GameEngine game(true);
    engine::Engine& eng = *game.eng;
    eng.loadSceneNow(1);
    game::player* pl = &game.script<game::player>();
    pl->moveDirect(eng.scene()->findAny("point0"));
    const engine::Vec3 ends[] = {eng.scene()->findAny("point34")->transform().position(),
                                 eng.scene()->findAny("point0")->transform().position()};
    int leg = 0;
    std::vector<double> frames;
    frames.reserve(size_t(state.max_iterations));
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
}
BENCHMARK(BM_W4_TownFrame)->Iterations(bench::size(20000, 1))->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
