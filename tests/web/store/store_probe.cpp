// The browser build's store opened as the game opens it, for store_test.js to drive under
// Node.js: one instance of this module is one tab of the game. main opens the store in the
// default data folder (the page's); the test saves, reads and asks through the calls below.
#include <emscripten.h>

#include <memory>

#include "engine/internal/data_folder.h"
#include "engine/internal/stores.h"
#include "engine/log.h"

namespace {
engine::Log gLog;
std::unique_ptr<engine::Store> gStore;
}  // namespace

extern "C" {

/// One save point's group: `value` under `key` and under "dv_check" (so that a half-written
/// save shows as two keys that differ).
EMSCRIPTEN_KEEPALIVE void probe_save(const char* key, int value) {
    engine::StoreGroup group(*gStore);
    gStore->set(key, value);
    gStore->set("dv_check", value);
}
EMSCRIPTEN_KEEPALIVE void probe_erase() {
    engine::StoreGroup group(*gStore);
    for (const std::string& k : gStore->keys()) gStore->remove(k);
}
EMSCRIPTEN_KEEPALIVE int probe_get(const char* key) {
    return gStore->has(key) ? gStore->get(key) : -1;
}
EMSCRIPTEN_KEEPALIVE int probe_pending() {
    return gStore->pending() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int probe_healthy() {
    return gStore->healthy() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int probe_persistent() {
    return gStore->persistent() ? 1 : 0;
}
}

int main() {
    gStore = engine::openStore(engine::defaultDataDir(), gLog);
    return 0;
}
