// Five fixed workloads, defined so that another engine can run exactly the same work:
//   W0 empty frames   a scene with no objects, 36,000 frames at a fixed 1/60 s step.
//   W1 sequences      N objects, each first waiting its own offset drawn uniformly from [0, 2.15) s,
//                     then running a repeating sequence (wait 2.0 s, then 0.15 s, then start a
//                     fresh copy of itself); 600 s of game time at 1/60 s. N = 10,000, 100,000 and
//                     1,000,000, each beside a bare timing wheel of coroutines doing the same work.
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
#include <btBulletCollisionCommon.h>
#include <malloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <coroutine>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/smoke.h"
#include "engine/internal/event_log.h"
#include "engine/internal/navigation.h"
#include "engine/internal/physics.h"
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
    // Only the frames are timed: the world's making, and its teardown with the removal of its
    // scene folder, fall outside (the last run's after the loop).
    std::unique_ptr<test::World> world;
    for (auto _ : state) {
        state.PauseTiming();
        world.reset();
        world = std::make_unique<test::World>(types);
        world->scene(0, R"({"objects": []})");
        world->load(0);
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) world->engine->runFrame();
    }
    world.reset();  // the loop has stopped the timer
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

/// W1's scene of `objects` objects with a repeater each. A million of them are a file of about
/// 55 MB: the engine of this run takes files past the game's 8 MiB limit (a benchmark's own
/// setting; the game's loader keeps its limit).
struct W1World {
    W1World(const engine::ScriptTypes& types, int objects) : backend(1280, 720, 60) {
        std::string json = R"({"objects": [)";
        json.reserve(size_t(objects) * 56 + 16);
        for (int i = 0; i < objects; ++i) {
            if (i) json += ',';
            json += R"({"name": "o)";
            json += std::to_string(i);
            json += R"(", "components": [{"type": "repeater"}]})";
        }
        json += "]}";
        dir.write("scene0.json", json);
        engine::EngineConfig config;
        config.sceneDir = dir.path().string();
        config.maxSceneFileBytes = json.size() + 1;
        engine = std::make_unique<engine::Engine>(backend, types, std::move(config));
        engine->log().quiet = true;
        engine->loadSceneNow(0);
    }
    test::TempDir dir;
    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Engine> engine;
};

/// The bare wheel's step at each size, for the engine's run at that size to compare with.
std::map<int, double> bareStepNs;

/// This thread's processor time, in seconds: what the benchmark's own figures count too, so
/// that time the shared machine gives to others falls out of both sides of a ratio.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

/// The counters both W1 runs report: heap bytes per live sequence, time per frame and per
/// resumed step, steps per iteration.
void reportSteps(benchmark::State& state, double bytesPerSequence, int64_t frames, int64_t resumes) {
    state.counters["bytes_per_sequence"] = bytesPerSequence;
    state.counters["per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_step"] =
        benchmark::Counter(double(resumes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["steps"] = double(resumes) / double(state.iterations());
}

void BM_W1_Sequences(benchmark::State& state) {
    const int frames = w1Frames();
    engine::ScriptTypes types;
    types.add<repeater>();
    const int objects = int(state.range(0));
    int64_t resumes = 0;
    double bytesPerSequence = 0;
    std::unique_ptr<W1World> world;  // the last run's scene goes outside the timing
    double walked = 0;               // processor seconds of the frames
    for (auto _ : state) {
        state.PauseTiming();
        world.reset();
        world = std::make_unique<W1World>(types, objects);
        const size_t heldWithout = heapBytesHeld;
        Draws draws;
        for (engine::Script* s : world->engine->scene()->scripts()) {
            auto& r = dynamic_cast<repeater&>(*s);
            r.offset = draws.uniform(0, 2.15);
            r.resumes = &resumes;
            r.go();
        }
        state.ResumeTiming();
        const double t0 = cpuSeconds();
        for (int f = 0; f < frames; ++f) world->engine->runFrame();
        walked += cpuSeconds() - t0;
        state.PauseTiming();
        // Every object has exactly one sequence waiting between frames.
        const size_t live = world->engine->scheduler().count();
        if (live != size_t(objects)) throw std::runtime_error("W1 ended with a sequence missing");
        bytesPerSequence = (double(heapBytesHeld) - double(heldWithout)) / double(live);
        state.ResumeTiming();
    }
    world.reset();
    reportSteps(state, bytesPerSequence, frames, resumes);
    if (auto bare = bareStepNs.find(objects); bare != bareStepNs.end() && resumes > 0)
        state.counters["to_bare"] = walked * 1e9 / double(resumes) / bare->second;
}

// W1's yardstick: the least code that does the same work, with nothing of the engine. Each
// object's coroutine waits its offset, then runs a fresh copy of the repeating one (wait 2.0 s,
// wait 0.15 s, a fresh copy of itself), every wait in the engine's ticks of game time; a wheel
// of one spoke per frame resumes them by due frame, a coroutine's first step running inside its
// starter as the engine's do. Its frames come from the heap (the counting operator new above).
namespace bare {

constexpr int64_t kTicksPerSecond = 1'000'000, kStepsPerSecond = 60;
constexpr int64_t kSpokes = 256;  // frames the wheel looks ahead: more than the longest wait's 130

struct Wheel {
    int64_t frame = 0, now = 0;
    std::vector<std::coroutine_handle<>> spokes[kSpokes], walk;

    /// Files `h` under the first frame whose time reaches now + `seconds` (the next one at least).
    void file(std::coroutine_handle<> h, double seconds) {
        const int64_t due = now + std::llround(seconds * double(kTicksPerSecond));
        const int64_t at =
            std::max((due * kStepsPerSecond + kTicksPerSecond - 1) / kTicksPerSecond, frame + 1);
        spokes[at % kSpokes].push_back(h);
    }
    // Out of line, so that a profiler can count the walk alone (once a frame, it costs nothing).
    [[gnu::noinline]] void runFrame() {
        ++frame;
        now = frame * kTicksPerSecond / kStepsPerSecond;
        walk.swap(spokes[frame % kSpokes]);
        for (std::coroutine_handle<> h : walk) {
            h.resume();
            if (h.done()) h.destroy();
        }
        walk.clear();
    }
    ~Wheel() {
        for (auto& spoke : spokes)
            for (std::coroutine_handle<> h : spoke) h.destroy();
    }
};

struct Task {
    struct promise_type {
        Task get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
};

struct After {
    Wheel& wheel;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { wheel.file(h, seconds); }
    void await_resume() const noexcept {}
};

Task pass(Wheel& wheel, int64_t* resumes) {
    co_await After{wheel, 2.0};
    ++*resumes;
    co_await After{wheel, 0.15};
    ++*resumes;
    pass(wheel, resumes);
}

Task first(Wheel& wheel, double offset, int64_t* resumes) {
    co_await After{wheel, offset};
    ++*resumes;
    pass(wheel, resumes);
}

}  // namespace bare

void BM_W1_BareWheel(benchmark::State& state) {
    const int frames = w1Frames();
    const int objects = int(state.range(0));
    int64_t resumes = 0;
    double bytesPerSequence = 0;
    std::unique_ptr<bare::Wheel> wheel;
    double walked = 0;  // processor seconds of the frames
    for (auto _ : state) {
        state.PauseTiming();
        wheel.reset();
        const size_t heldWithout = heapBytesHeld;
        wheel = std::make_unique<bare::Wheel>();
        Draws draws;
        for (int i = 0; i < objects; ++i) bare::first(*wheel, draws.uniform(0, 2.15), &resumes);
        state.ResumeTiming();
        const double t0 = cpuSeconds();
        for (int f = 0; f < frames; ++f) wheel->runFrame();
        walked += cpuSeconds() - t0;
        state.PauseTiming();
        bytesPerSequence = (double(heapBytesHeld) - double(heldWithout)) / double(objects);
        state.ResumeTiming();
    }
    wheel.reset();
    bareStepNs[objects] = walked * 1e9 / double(resumes);
    reportSteps(state, bytesPerSequence, frames, resumes);
}

// Each size's bare wheel runs just before the engine at that size, whose `to_bare` is the ratio
// of their steps.
void w1Sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("objects")->Iterations(1)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_W1_BareWheel)->Apply(w1Sizes)->Arg(10000);
BENCHMARK(BM_W1_Sequences)->Apply(w1Sizes)->Arg(10000);
BENCHMARK(BM_W1_BareWheel)->Apply(w1Sizes)->Arg(bench::size(100000, 1000));
BENCHMARK(BM_W1_Sequences)->Apply(w1Sizes)->Arg(bench::size(100000, 1000));
BENCHMARK(BM_W1_BareWheel)->Apply(w1Sizes)->Arg(bench::size(1000000, 2000));
BENCHMARK(BM_W1_Sequences)->Apply(w1Sizes)->Arg(bench::size(1000000, 2000));

// --- W2 -----------------------------------------------------------------------------------------

/// W2's floor and boxes with the mesh built, and its queries: pairs of mesh points.
struct W2Scene {
    struct Query {
        engine::Vec3 from, to;
    };
    W2Scene() {
        w.ground("floor", 0, 0, 200, 200);
        Draws draws;
        for (int i = 0; i < 50; ++i) {
            // A box 2..8 wide and deep, 2 high, standing on the floor.
            float x = float(draws.uniform(-90, 90)), z = float(draws.uniform(-90, 90));
            float sx = float(draws.uniform(2, 8)), sz = float(draws.uniform(2, 8));
            w.box(w.object("box" + std::to_string(i), {x, 1, z}), {sx, 2, sz});
        }
        agent = &w.walker("walker", {0, 0, 0});
        w.build();
        const int kQueries = bench::size(100000, 100);
        queries.reserve(kQueries);
        while (int(queries.size()) < kQueries) {
            auto a = w.navigation().nearestPoint(
                {float(draws.uniform(-100, 100)), 0, float(draws.uniform(-100, 100))});
            auto b = w.navigation().nearestPoint(
                {float(draws.uniform(-100, 100)), 0, float(draws.uniform(-100, 100))});
            if (a && b) queries.push_back({*a, *b});
        }
    }
    test::WorldScene w;
    engine::NavAgent* agent = nullptr;
    std::vector<Query> queries;
};

void BM_W2_Paths(benchmark::State& state) {
    W2Scene scene;
    size_t next = 0, found = 0, corners = 0;
    for (auto _ : state) {
        // The walker is put on the query's start (a nearest-point lookup) as part of the query.
        const W2Scene::Query& q = scene.queries[next++ % scene.queries.size()];
        scene.w.navigation().warp(*scene.agent, q.from);
        found += scene.w.navigation().setDestination(*scene.agent, q.to);
        corners += scene.agent->corners_.size();
    }
    if (found == 0) throw std::runtime_error("no path query found a path on the floor");
    state.counters["found"] = double(found) / double(state.iterations());
    state.counters["corners"] = double(corners) / double(state.iterations());
}

// W2's yardstick: the same queries made of Detour's own calls on the engine's very mesh, as its
// documentation shows them: the polygon nearest to each end (in the 2 x 4 x 2 box the engine
// searches first), the path between them, and its straightened corners with every edge crossing
// (as the engine asks for them).
void BM_W2_DetourDirect(benchmark::State& state) {
    W2Scene scene;
    const dtNavMesh* mesh = engine::detourMeshOf(scene.w.navigation());
    if (!mesh) throw std::runtime_error("W2's floor has no Detour mesh");
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (dtStatusFailed(query->init(mesh, 2048))) throw std::runtime_error("Detour's query would not start");
    dtQueryFilter filter;
    const float extents[3] = {2, 4, 2};
    constexpr int kMaxPolys = 1024, kMaxCorners = 2 * kMaxPolys + 2;
    std::vector<dtPolyRef> polys(kMaxPolys);
    std::vector<float> straight(size_t(kMaxCorners) * 3);
    size_t next = 0, found = 0, corners = 0;
    for (auto _ : state) {
        const W2Scene::Query& q = scene.queries[next++ % scene.queries.size()];
        const float from[3] = {q.from.x, q.from.y, q.from.z}, to[3] = {q.to.x, q.to.y, q.to.z};
        dtPolyRef startRef = 0, endRef = 0;
        float start[3], end[3];
        query->findNearestPoly(from, extents, &filter, &startRef, start);
        query->findNearestPoly(to, extents, &filter, &endRef, end);
        int npolys = 0, ncorners = 0;
        if (startRef && endRef &&
            dtStatusSucceed(
                query->findPath(startRef, endRef, start, end, &filter, polys.data(), &npolys, kMaxPolys)) &&
            npolys > 0 &&
            dtStatusSucceed(query->findStraightPath(start, end, polys.data(), npolys, straight.data(),
                                                    nullptr, nullptr, &ncorners, kMaxCorners,
                                                    DT_STRAIGHTPATH_ALL_CROSSINGS))) {
            ++found;
            corners += size_t(ncorners);
        }
    }
    dtFreeNavMeshQuery(query);
    if (found == 0) throw std::runtime_error("no path query found a path on the floor");
    state.counters["found"] = double(found) / double(state.iterations());
    state.counters["corners"] = double(corners) / double(state.iterations());
}
BENCHMARK(BM_W2_Paths)->Iterations(bench::size(100000, 1))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_W2_DetourDirect)->Iterations(bench::size(100000, 1))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_W2_Paths)->Iterations(bench::size(100000, 1))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_W2_DetourDirect)->Iterations(bench::size(100000, 1))->Unit(benchmark::kMicrosecond);

// --- W3 -----------------------------------------------------------------------------------------

/// W3's ground and boxes, the physics built, and its rays.
struct W3Scene {
    W3Scene() {
        w.box(w.object("ground", {0, -0.5f, 0}), {200, 1, 200});
        Draws draws;
        for (int i = 0; i < 500; ++i) {
            float x = float(draws.uniform(-100, 100)), z = float(draws.uniform(-100, 100));
            float s = float(draws.uniform(0.5, 4)), h = float(draws.uniform(0.5, 6));
            w.box(w.object("box" + std::to_string(i), {x, h / 2, z}), {s, h, s});
        }
        w.physics().build(*w.scene);
        const int kRays = bench::size(100000, 100);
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
    }
    /// The physics step that follows every 1,000 rays, the same in both runs.
    void step() {
        events.clear();
        w.physics().step(kStep, events);
    }
    test::WorldScene w;
    std::vector<engine::Ray> rays;
    std::vector<engine::TriggerEvent> events;
};

void BM_W3_Rays(benchmark::State& state) {
    W3Scene scene;
    size_t next = 0, hits = 0;
    for (auto _ : state) {
        hits += scene.w.physics().raycast(scene.rays[next % scene.rays.size()]).has_value();
        if (++next % 1000 == 0) scene.step();
    }
    state.counters["hit"] = double(hits) / double(state.iterations());
}

// W3's yardstick: Bullet's own ray test, the closest hit, on the engine's very world, for the
// same rays over the same length as the engine's (10,000 units).
void BM_W3_BulletRayTest(benchmark::State& state) {
    W3Scene scene;
    btCollisionWorld* world = engine::bulletWorldOf(scene.w.physics());
    if (!world) throw std::runtime_error("W3's physics has no Bullet world");
    size_t next = 0, hits = 0;
    for (auto _ : state) {
        const engine::Ray& ray = scene.rays[next % scene.rays.size()];
        const engine::Vec3 d = engine::normalized(ray.direction), end = ray.origin + d * 10000.0f;
        const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z), to(end.x, end.y, end.z);
        btCollisionWorld::ClosestRayResultCallback closest(from, to);
        // The engine files its colliders in groups of its own, each taking only the groups it
        // may touch; the ray goes as the one group every collider takes (a moving trigger's).
        closest.m_collisionFilterGroup = 1 << 9;
        world->rayTest(from, to, closest);
        hits += closest.hasHit();
        if (++next % 1000 == 0) scene.step();
    }
    state.counters["hit"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_W3_Rays)->Iterations(bench::size(100000, 1))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_W3_BulletRayTest)->Iterations(bench::size(100000, 1))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_W3_Rays)->Iterations(bench::size(100000, 1))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_W3_BulletRayTest)->Iterations(bench::size(100000, 1))->Unit(benchmark::kMicrosecond);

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
