// What a displayed frame costs the CPU before any drawing: reading the game scene into the
// shapes, marks, controls and captions the window paints.
#include <benchmark/benchmark.h>

#include "engine/desktop/scene_view.h"
#include "engine/internal/scene.h"
#include "tests/support/game_engine.h"

namespace {

struct GameScene : test::GameEngine {
    GameScene() : GameEngine(true) {
        eng->loadSceneNow(1);
        for (int i = 0; i < 30; ++i) eng->runFrame();
    }
};

void BM_BuildViewOfTheTown(benchmark::State& state) {
    GameScene g;
    // The menu put away and the widest world camera on, as in the town's busiest view.
    engine::Scene& s = *g.eng->scene();
    for (const char* off : {"mainMenu", "menuElement", "cam0"})
        if (auto* o = s.findAny(off)) o->setActive(false);
    if (auto* o = s.findAny("cam10")) o->setActive(true);
    size_t meshes = 0;
    for (auto _ : state) {
        auto view = engine::desktop::buildView(s);
        meshes = view.meshes.size();
        benchmark::DoNotOptimize(view);
    }
    state.counters["meshes"] = double(meshes);
    state.counters["objects"] = double(s.objects().size());
}
BENCHMARK(BM_BuildViewOfTheTown)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
