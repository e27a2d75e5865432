// Loading and stepping as the scene grows: the town (scenes/scene1.json as it is in the source
// tree) with N extra static box colliders, defined so that another engine can place the same.
//
// Four draws per collider i (i = 0 .. N-1), in this order, from one std::mt19937 seeded with 1
// and mapped to [lo, hi) as lo + (hi - lo) * draw / 2^32:
//     x in [x0, x0 + side), z in [z0, z0 + side), width s in [0.5, 1.5), height h in [0.5, 3)
// The box is s by h by s, standing on y = 0 (centred on (x, h/2, z)). Three arrangements:
//   spread   object "extra<i>" with the one BoxCollider; side = 2 sqrt(N) units (every box has
//            4 square units of the field on average whatever N is), x0 = -side/2, z0 = -60 - side.
//   piled    as spread, on a field of 20 by 20 units whatever N is (x0 = -10, z0 = -80): the
//            more boxes, the more each overlaps, as walls and floors that share their edges do.
//   shared   one object "extras" at the origin carrying all N BoxColliders, centred as spread.
// In the benchmarks' names the arrangement is a number: 0 spread, 1 piled, 2 shared.
// The fields lie south of the town's street (which ends at z = -25): the town, its navigation
// mesh and its walks are the same for every N.
//
//   BM_LoadTown/N     the scene file written with the extra objects appended to the town's
//                     "objects", then the whole scene load (reading, wiring, physics world,
//                     navigation mesh, scripts created and started), then the state hash.
//                     N = 0, 2,000, 20,000 (a file of 200,000 is over the loader's 8 MiB limit).
//   BM_BuildTown/N    the town read from its file, the N colliders added to it in code, then
//                     the physics world and navigation mesh built as a load builds them, and
//                     the state hash. N = 0, 2,000, 20,000, 200,000.
//   BM_TownFrame/N    one headless frame of that loaded town (from the file), the character
//                     standing, once its first 300 frames have run (settle_ms: their time).
//                     N = 0, 2,000, 20,000.
//
// Each reports per_collider_us: (time at N - time at 0) / N, which stays flat when the cost
// grows linearly with the scene.
// Run: build/release/bench/load_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/internal/scene_loader.h"
#include "engine/internal/state.h"
#include "tests/support/game_engine.h"

namespace {

namespace fs = std::filesystem;

/// The benchmark's one source of numbers (see the header for the exact mapping).
struct Draws {
    std::mt19937 gen{1};
    double uniform(double lo, double hi) { return lo + (hi - lo) * (double(gen()) / 4294967296.0); }
};

/// How the extra colliders stand (see the header).
enum Arrangement { kSpread, kPiled, kShared };
const char* const kArrangementNames[] = {"spread", "piled", "shared"};  // by Arrangement

struct Extra {
    float x, z, width, height;
};

std::vector<Extra> extras(int n, Arrangement arrangement) {
    Draws draws;
    const double side = arrangement == kPiled ? 20 : 2 * std::sqrt(double(n));
    const double x0 = arrangement == kPiled ? -10 : -side / 2;
    const double z0 = arrangement == kPiled ? -80 : -60 - side;
    std::vector<Extra> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        Extra e;
        e.x = float(draws.uniform(x0, x0 + side));
        e.z = float(draws.uniform(z0, z0 + side));
        e.width = float(draws.uniform(0.5, 1.5));
        e.height = float(draws.uniform(0.5, 3));
        out.push_back(e);
    }
    return out;
}

nlohmann::json boxCollider(const Extra& e, bool centred) {
    nlohmann::json c{{"type", "BoxCollider"}, {"size", {e.width, e.height, e.width}}};
    if (centred) c["center"] = {e.x, e.height / 2, e.z};
    return c;
}

/// A scene folder of its own: the town with N extra colliders as scene1.json, the start-up
/// scene beside it.
class TownFolder {
public:
    TownFolder(int n, Arrangement arrangement) {
        dir_ = fs::temp_directory_path() / ("load_bench_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(n) + "_" + kArrangementNames[arrangement]);
        // The scenes in a folder beside the game's meshes, as the game's own are.
        top_ = dir_;
        dir_ /= "scenes";
        fs::create_directories(dir_);
        if (!fs::exists(top_ / "assets"))
            fs::create_directory_symlink(fs::path(SP_SCENE_DIR).parent_path() / "assets", top_ / "assets");
        fs::copy_file(fs::path(SP_SCENE_DIR) / "scene0.json", dir_ / "scene0.json",
                      fs::copy_options::overwrite_existing);
        std::ifstream in(fs::path(SP_SCENE_DIR) / "scene1.json");
        nlohmann::json town = nlohmann::json::parse(in);
        auto& objects = town.at("objects");
        const std::vector<Extra> boxes = extras(n, arrangement);
        if (arrangement == kShared) {
            nlohmann::json components = nlohmann::json::array();
            for (const Extra& e : boxes) components.push_back(boxCollider(e, true));
            if (n > 0) objects.push_back({{"name", "extras"}, {"components", std::move(components)}});
        } else {
            int i = 0;
            for (const Extra& e : boxes)
                objects.push_back({{"name", "extra" + std::to_string(i++)},
                                   {"position", {e.x, e.height / 2, e.z}},
                                   {"components", {boxCollider(e, false)}}});
        }
        std::ofstream(dir_ / "scene1.json") << town.dump();
    }
    ~TownFolder() {
        std::error_code ignored;
        fs::remove_all(top_, ignored);
    }
    std::string path() const { return dir_.string(); }

private:
    fs::path top_, dir_;  // the folder of its own, and its scenes
};

/// Adds the extra colliders to a scene read from a file, as the file would have given them.
void addExtras(engine::Scene& scene, const std::vector<Extra>& boxes, Arrangement arrangement) {
    auto addBox = [](engine::GameObject& o, const Extra& e, engine::Vec3 center) {
        auto& c = o.add(std::make_unique<engine::Collider>());
        c.setShape(engine::ColliderShape::Box);
        c.setSize({e.width, e.height, e.width});
        c.setCenter(center);
    };
    if (arrangement == kShared) {
        if (boxes.empty()) return;
        engine::GameObject& o = scene.createObject("extras", nullptr);
        for (const Extra& e : boxes) addBox(o, e, {e.x, e.height / 2, e.z});
        return;
    }
    int i = 0;
    for (const Extra& e : boxes) {
        engine::GameObject& o = scene.createObject("extra" + std::to_string(i++), nullptr);
        o.transform().setLocalPosition({e.x, e.height / 2, e.z});
        addBox(o, e, {});
    }
}

/// A headless engine with the town's physics and navigation over a scene folder, its clips and
/// pictures read from the source tree.
struct Game {
    explicit Game(const std::string& sceneDir) {
        game::registerScripts(types);
        engine::EngineConfig config;
        config.sceneDir = sceneDir;
        config.videoDir = (fs::path(SP_SCENE_DIR).parent_path() / "videos").string();
        config.pictureDir = SP_PICTURE_DIR;
        config.video = engine::makeFfmpegVideoCodec();
        config.physics = engine::makeBulletPhysics();
        config.navigation = engine::makeRecastNavigation();
        eng = std::make_unique<engine::Engine>(backend, types, std::move(config));
        eng->log().quiet = true;
    }
    engine::ScriptTypes types;
    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Engine> eng;
};

/// Seconds per iteration at N = 0, kept by the first run of each family so later N can report
/// their cost per extra collider.
std::map<std::string, double> baseline;

Arrangement arrangementOf(const benchmark::State& state) {
    return Arrangement(state.range(1));
}

void perCollider(benchmark::State& state, const std::string& family, double seconds) {
    const int n = int(state.range(0));
    if (n == 0) baseline[family] = seconds;
    state.counters["colliders"] = n;
    if (n > 0 && baseline.count(family))
        state.counters["per_collider_us"] = (seconds - baseline[family]) / n * 1e6;
}

double secondsOf(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

/// N = 0 (the town alone) once, then every other N in each arrangement.
void sizes(benchmark::internal::Benchmark* b, std::initializer_list<int> ns) {
    b->ArgNames({"extra", "arrangement"});
    b->Args({0, kSpread});
    for (int a : {kSpread, kPiled, kShared})
        for (int n : ns) b->Args({n, a});
}

void BM_LoadTown(benchmark::State& state) {
    TownFolder folder(int(state.range(0)), arrangementOf(state));
    std::chrono::steady_clock::duration total{};
    uint32_t hash = 0;
    for (auto _ : state) {
        Game game(folder.path());
        auto t0 = std::chrono::steady_clock::now();
        game.eng->loadSceneNow(1);
        hash ^= engine::stateHash(*game.eng->scene());
        auto elapsed = std::chrono::steady_clock::now() - t0;
        total += elapsed;
        state.SetIterationTime(secondsOf(elapsed));
    }
    benchmark::DoNotOptimize(hash);
    perCollider(state, "load", secondsOf(total) / double(state.iterations()));
}
BENCHMARK(BM_LoadTown)
    ->Apply([](benchmark::internal::Benchmark* b) {
        sizes(b, {2000, 20000});
    })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_BuildTown(benchmark::State& state) {
    const Arrangement arrangement = arrangementOf(state);
    const std::vector<Extra> boxes = extras(int(state.range(0)), arrangement);
    std::chrono::steady_clock::duration total{}, physics{}, navigation{};
    uint32_t hash = 0;
    for (auto _ : state) {
        // A fresh engine each time: its navigation would otherwise keep the mesh it built last.
        auto game = std::make_unique<Game>(SP_SCENE_DIR);
        auto scene = engine::SceneLoader::load(*game->eng, game->types, 1, game->eng->sceneFile(1));
        addExtras(*scene, boxes, arrangement);
        auto t0 = std::chrono::steady_clock::now();
        game->eng->physics().build(*scene);
        auto t1 = std::chrono::steady_clock::now();
        game->eng->navigation().build(*scene);
        auto t2 = std::chrono::steady_clock::now();
        hash ^= engine::stateHash(*scene);
        auto t3 = std::chrono::steady_clock::now();
        total += t3 - t0;
        physics += t1 - t0;
        navigation += t2 - t1;
        state.SetIterationTime(secondsOf(t3 - t0));
        game->eng->physics().clear();
        game->eng->navigation().clear();
    }
    benchmark::DoNotOptimize(hash);
    perCollider(state, "build", secondsOf(total) / double(state.iterations()));
    // Where the time went: the physics world, the navigation mesh (the rest is the hash).
    state.counters["physics_ms"] = secondsOf(physics) * 1e3 / double(state.iterations());
    state.counters["navigation_ms"] = secondsOf(navigation) * 1e3 / double(state.iterations());
}
BENCHMARK(BM_BuildTown)
    ->Apply([](benchmark::internal::Benchmark* b) {
        sizes(b, {2000, 20000, 200000});
    })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

constexpr int kSettleFrames = 300;  // 5 s of game time, before the frames timed

void BM_TownFrame(benchmark::State& state) {
    TownFolder folder(int(state.range(0)), arrangementOf(state));
    Game game(folder.path());
    game.eng->loadSceneNow(1);
    // The first frames after a load cost more: Bullet's broadphase moves the colliders that
    // stayed still into a tree of their own, then tidies that tree a little each frame.
    auto w0 = std::chrono::steady_clock::now();
    for (int f = 0; f < kSettleFrames; ++f) game.eng->runFrame();
    state.counters["settle_ms"] = secondsOf(std::chrono::steady_clock::now() - w0) * 1e3;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) game.eng->runFrame();
    perCollider(state, "frame",
                secondsOf(std::chrono::steady_clock::now() - t0) / double(state.iterations()));
}
BENCHMARK(BM_TownFrame)
    ->Apply([](benchmark::internal::Benchmark* b) {
        sizes(b, {2000, 20000});
    })
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
