// The club shooter at full tilt on the real game scene: a frame of the town with the club
// screen open, the fire button held (about 30 bullets alive) and enemies every 0.3 s, against a
// frame with the screen closed; and one bullet made and destroyed.
// Run: build/release/bench/shooter_bench
#include <benchmark/benchmark.h>

#include "activities/shooter.h"
#include "flow/main_menu.h"
#include "tests/support/game_engine.h"
#include "world/player.h"

namespace {

struct Club : test::GameEngine {
    explicit Club(bool open) : GameEngine(true) {
        eng->loadSceneNow(1);
        auto& menu = script<game::main>();
        menu.objM[0]->setActive(false);
        menu.objM[2]->setActive(false);
        pl = &script<game::player>();
        ship = &script<game::tup>();
        if (!open) return;
        pl->dontMove = true;
        pl->objs[game::club::kPanel]->setActive(true);
        pl->checkCams[game::club::kCamera]->object().setActive(true);
        ship->StartUIGame();
    }
    game::player* pl = nullptr;
    game::tup* ship = nullptr;
};

void BM_TownFrameShooterClosed(benchmark::State& state) {
    Club club(false);
    for (int i = 0; i < 60; ++i) club.eng->runFrame();
    for (auto _ : state) club.eng->runFrame();
}
BENCHMARK(BM_TownFrameShooterClosed)->Unit(benchmark::kMicrosecond);

/// Held fire, the fastest spawn interval, and health that never runs out: the busiest frame.
void BM_TownFrameShooterBusy(benchmark::State& state) {
    Club club(true);
    auto& holder = club.script<game::getscore>();
    holder.score = 7100;  // enemies every 0.3 s
    auto busy = [&] {
        club.ship->shootBullet();
        club.ship->health = 100;
        club.eng->runFrame();
    };
    for (int i = 0; i < 60 * 4; ++i) busy();  // 3 s of bullets in the air
    for (auto _ : state) busy();
    state.counters["bullets+enemies"] = double(club.ship->liveObjects());
}
BENCHMARK(BM_TownFrameShooterBusy)->Unit(benchmark::kMicrosecond);

/// One bullet made from its template and destroyed at the end of the next frame.
void BM_BulletMadeAndDestroyed(benchmark::State& state) {
    Club club(true);
    const engine::ObjectTemplate& t = *club.ship->prefabBull;
    for (auto _ : state) {
        engine::GameObject& b = club.eng->instantiate(t, {1000, 80, 0});
        club.eng->destroy(b);
        club.eng->runFrame();
    }
}
BENCHMARK(BM_BulletMadeAndDestroyed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
