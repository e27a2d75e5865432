// Saves groups of eight keys, all set to one value, counting on for ever. The crash test kills
// it at random moments and then checks that no group was ever half saved.
//
//   store_writer DIR
//
// The count goes on from what the store already holds, so across runs on one directory the
// saved value can only grow. Exits with status 3 if the store is not a healthy file.
#include <cstdio>

#include "engine/log.h"
#include "engine/store.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_writer DIR\n");
        return 2;
    }
    static const char* const kKeys[] = {"dv_lbig", "dv_dudi", "dv_vadi", "dv_pman",
                                        "dv_lham", "dv_nazm", "dv_sim",  "dv_doc"};
    engine::Log log;
    auto store = engine::openStore(argv[1], log);
    if (!log.lines().empty()) return 3;
    for (int v = store->get(kKeys[0]) + 1;; ++v) {
        {
            engine::StoreGroup group(*store);
            for (const char* k : kKeys) store->set(k, v);
        }
        if (!store->healthy()) return 3;
    }
}
