// Saves groups of eight keys, all set to one value, counting on for ever. The crash test kills
// it at random moments and then checks that no group was ever half saved.
//
//   store_writer DIR          count on for ever (until killed)
//   store_writer DIR once     save one group and quit, as a game reaching one save point would
//
// The count goes on from what the store already holds, so across runs on one directory the
// saved value can only grow. Exits with status 3 if the store is not a healthy file; with
// `once`, a second copy on the folder (a store in memory, one log line) is a normal run.
#include <cstdio>
#include <cstring>

#include "engine/internal/stores.h"
#include "engine/log.h"

int main(int argc, char** argv) {
    const bool once = argc == 3 && std::strcmp(argv[2], "once") == 0;
    if (argc != 2 && !once) {
        std::fprintf(stderr, "usage: store_writer DIR [once]\n");
        return 2;
    }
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
