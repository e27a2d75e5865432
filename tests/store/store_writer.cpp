// Saves groups of eight keys, all set to one value, counting on for ever. The crash test kills
// it at random moments and then checks that no group was ever half saved.
//
//   store_writer DIR          count on for ever (until killed)
//   store_writer DIR once     save one group and quit, as a game reaching one save point would
//   store_writer DIR story    the game's own save controller on the real game scene, for ever:
//                             the eight save points of a story in order, each through the
//                             controller's save (daveG), then the credits' erasure
//                             (DelStoryRoad), then a fresh load of the scene and again
//
// The count goes on from what the store already holds, so across runs on one directory the
// saved value can only grow. Exits with status 3 if the store is not a healthy file; with
// `once`, a second copy on the folder (a store in memory, one log line) is a normal run.
// In story mode it prints "ready" once the scene has loaded, so that kills land in the saves.
#include <cstdio>
#include <cstring>

#include "engine/log.h"
#include "engine/internal/stores.h"
#include "shared/dave.h"
#include "shared/townsfolk.h"
#include "tests/store/story_saves.h"
#include "tests/support/game_engine.h"
#include "world/player.h"

namespace {

int story(const char* dir) {
    test::GameEngine g;
    g.eng->setStore(engine::openStore(dir, g.eng->log()));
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

}  // namespace

int main(int argc, char** argv) {
    const bool once = argc == 3 && std::strcmp(argv[2], "once") == 0;
    const bool inStory = argc == 3 && std::strcmp(argv[2], "story") == 0;
    if (argc != 2 && !once && !inStory) {
        std::fprintf(stderr, "usage: store_writer DIR [once|story]\n");
        return 2;
    }
    if (inStory) return story(argv[1]);
    static const char* const kKeys[] = {"dv_lbig", "dv_dudi", "dv_vadi", "dv_pman",
                                        "dv_lham", "dv_nazm", "dv_sim",  "dv_doc"};
    engine::Log log;
    log.quiet = true;
    auto store = engine::openStore(argv[1], log);
    for (const auto& line : log.lines()) std::fprintf(stderr, "%s\n", line.c_str());
    if (!log.lines().empty() && !(once && !store->persistent())) return 3;
    for (int v = store->get(kKeys[0]) + 1;; ++v) {
        {
            engine::StoreGroup group(*store);
            for (const char* k : kKeys) store->set(k, v);
        }
        if (!store->healthy()) return 3;
        if (once) return 0;
    }
}
