/*
 * Answers game hooks from the engine's current scene and store, keeping no state.
 */
#include "engine/hooks.h"

#include "engine/internal/engine.h"
#include "engine/script.h"

namespace engine {

Script* findScript(Engine& engine, std::string_view className) {
    if (!engine.scene()) return nullptr;
    // Hidden objects' scripts match too, and destroyed ones until destroyPending removes them.
    for (Script* s : engine.scene()->scripts())
        if (s->type().name == className) return s;
    return nullptr;
}

Store& storeOf(Engine& engine) {
    return engine.store();
}

}  // namespace engine
