// --describe: every script class's fields as JSON, what the scene generator reads
// (tools/registry.json). Nothing else runs.
#include <cstdio>

#include "app/modes.h"
#include "engine/internal/registry_dump.h"
#include "flow/game.h"

namespace app {

int runDescribe(const Options&) {
    engine::ScriptTypes types;
    game::registerScripts(types);
    std::fputs(engine::describeRegistry(types).c_str(), stdout);
    return 0;
}

}  // namespace app
