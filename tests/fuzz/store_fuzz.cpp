// Fuzz target: the saved story's file, store.sqlite, made of arbitrary bytes, is opened as the
// game opens it at launch, read, written at a save point and opened again. Whatever the file
// holds, the open must end in a usable store (the file's own, a fresh one with the damaged file
// set aside, or one in memory) and a save that the store took must be there at the next open.
// Anything else (a crash, a sanitizer report, an exception, a hang) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/internal/stores.h"
#include "engine/log.h"
#include "tests/fuzz/fuzz_dir.h"

namespace {

void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "store fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::Dir root("store");
    static long runs = 0;
    const std::filesystem::path dir = root.path() / std::to_string(runs++);
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "store.sqlite", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    bool saved = false;
    {
        engine::Log log;
        log.quiet = true;
        auto store = engine::openStore(dir.string(), log);
        for (const std::string& key : store->keys()) check(store->has(key), "a listed key is absent");
        {
            engine::StoreGroup save(*store);
            store->set("dv_lbig", 3);
            store->set("dv_pman", store->get("dv_pman") + 1);
            store->remove("dv_doc");
        }
        check(store->get("dv_lbig") == 3 && !store->has("dv_doc"),
              "the store does not hold what was just set");
        saved = store->persistent() && store->healthy();
    }
    if (saved) {
        engine::Log log;
        log.quiet = true;
        auto again = engine::openStore(dir.string(), log);
        check(again->get("dv_lbig") == 3 && !again->has("dv_doc"),
              "a save the store took is lost at the next open");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
