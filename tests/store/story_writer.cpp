// The game's own save controller on the real game scene, saving for ever until killed: the
// eight save points of a story in order, each through the controller's save (daveG), then the
// credits' erasure (DelStoryRoad), then a fresh load of the scene and again. The crash test kills
// it at random moments and checks that every store it leaves holds one save point's story whole,
// or none.
//
//   story_writer DIR
//
// A program of its own beside store_writer: it links the whole game, whose start-up would push
// store_writer's first save past the crash test's early kills. Prints "ready" once the scene has
// loaded, so that kills land in the saves; exits with status 3 if the store is not a healthy file.
#include <cstdio>

#include "engine/internal/stores.h"
#include "shared/dave.h"
#include "shared/townsfolk.h"
#include "tests/store/story_saves.h"
#include "tests/support/game_engine.h"
#include "world/player.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: story_writer DIR\n");
        return 2;
    }
    test::GameEngine g;
    g.eng->setStore(engine::openStore(argv[1], g.eng->log()));
    if (!g.eng->log().lines().empty() || !g.eng->store().persistent()) {
        for (const auto& line : g.eng->log().lines()) std::fprintf(stderr, "%s\n", line.c_str());
        return 3;
    }
    bool said = false;
    for (;;) {
        g.eng->loadSceneNow(1);  // a new story: every stage back at its start
        auto& pl = g.script<game::player>();
        auto& save = g.script<game::dave>();
        if (!said) {
            std::printf("ready\n");
            std::fflush(stdout);
            said = true;
        }
        for (const storysaves::SavePoint& point : storysaves::kSavePoints) {
            if (game::Townsperson* who = point.who(pl)) who->talk = point.stage;
            save.daveG();
            if (!g.eng->store().healthy()) return 3;
        }
        save.DelStoryRoad();
        if (!g.eng->store().healthy()) return 3;
    }
}
