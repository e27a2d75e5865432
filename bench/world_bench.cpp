// The world services on the town (scenes/scene1.json as it is in the source tree): building
// the navigation mesh and the physics world at load, a walk order across the town, a tap ray
// through the main camera, and a physics step. Run: build/release/bench/world_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "engine/components.h"
#include "engine/internal/scene.h"
#include "engine/internal/scene_loader.h"
#include "tests/support/game_engine.h"

namespace {

/// The town loaded as a scene load reads it (scripts created, none run), with both services.
struct Town : test::GameEngine {
    Town() : GameEngine(true) { scene = engine::SceneLoader::load(*eng, types, 1, eng->sceneFile(1)); }
    ~Town() {
        eng->physics().clear();
        eng->navigation().clear();
    }
    engine::NavAgent& player() {
        auto* o = scene->findAny("player");
        auto* a = o ? o->get<engine::NavAgent>() : nullptr;
        if (!a) throw std::runtime_error("the town has no player agent");
        return *a;
    }

    std::unique_ptr<engine::Scene> scene;
};

/// The mesh built from nothing, as at the first load of the town.
void BM_TownNavMeshBuild(benchmark::State& state) {
    Town town;
    for (auto _ : state) {
        auto nav = engine::makeRecastNavigation();
        nav->build(*town.scene);
        benchmark::DoNotOptimize(nav->available());
        nav->clear();
    }
}
BENCHMARK(BM_TownNavMeshBuild)->Unit(benchmark::kMillisecond);

/// The town loaded again (after the start-up check of every scene, or from the menu): the
/// surfaces are the same, so the mesh is too.
void BM_TownNavMeshReload(benchmark::State& state) {
    Town town;
    for (auto _ : state) {
        town.eng->navigation().build(*town.scene);
        benchmark::DoNotOptimize(town.eng->navigation().available());
        town.eng->navigation().clear();
    }
}
BENCHMARK(BM_TownNavMeshReload)->Unit(benchmark::kMillisecond);

void BM_TownPhysicsBuild(benchmark::State& state) {
    Town town;
    for (auto _ : state) {
        town.eng->physics().build(*town.scene);
        town.eng->physics().clear();
    }
}
BENCHMARK(BM_TownPhysicsBuild)->Unit(benchmark::kMicrosecond);

/// A walk order from one corner of the town's plaza to the opposite one (nearest points, the
/// path and its corners), as a tap gives.
void BM_TownPathAcross(benchmark::State& state) {
    Town town;
    town.eng->navigation().build(*town.scene);
    engine::NavAgent& player = town.player();
    // The south-west corner of the first row and the north-east corner of the last one's street.
    town.eng->navigation().warp(player, {-28, 0, -23});
    const engine::Vec3 target{28, 0, 61};
    for (auto _ : state) {
        bool ok = town.eng->navigation().setDestination(player, target);
        benchmark::DoNotOptimize(ok);
    }
    if (player.remainingDistance() <= 0 || player.destination() != target)
        throw std::runtime_error("the plaza is not walkable from corner to corner");
    state.counters["length"] = player.remainingDistance();
    state.counters["corners"] = double(player.corners_.size());
}
BENCHMARK(BM_TownPathAcross)->Unit(benchmark::kMicrosecond);

/// A tap in the middle of the screen, through the main camera, onto the town (the colliders'
/// poses are brought up to date first, as for every tap).
void BM_TownTapRay(benchmark::State& state) {
    Town town;
    town.eng->physics().build(*town.scene);
    engine::Camera* cam = town.scene->mainCamera();
    if (!cam) throw std::runtime_error("the town has no main camera");
    engine::Ray ray = engine::screenRay(*cam, 640, 400, 1280, 720);
    if (!town.eng->physics().raycast(ray)) throw std::runtime_error("the tap ray hits nothing");
    for (auto _ : state) {
        auto hit = town.eng->physics().raycast(ray);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_TownTapRay)->Unit(benchmark::kMicrosecond);

/// One physics step of the town: the character in a pickup volume, triggers compared.
void BM_TownPhysicsStep(benchmark::State& state) {
    Town town;
    town.eng->physics().build(*town.scene);
    town.player().object().transform().setPosition({-30, 0, 30});
    std::vector<engine::TriggerEvent> events;
    for (auto _ : state) {
        events.clear();
        town.eng->physics().step(1.0 / 60, events);
        benchmark::DoNotOptimize(events.data());
    }
}
BENCHMARK(BM_TownPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
