/*
 * Finds the on-screen control to press for Escape or for pausing play, without pressing it or
 * changing anything. Both lookups test the pause menu's panel first and the player's pause button
 * second, and give null when neither fits.
 */
#include "flow/escape.h"

#include <string_view>

#include "engine/components.h"
#include "engine/hooks.h"
#include "flow/main_menu.h"
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

namespace {

/// The shown control in `o`'s subtree whose button calls `handler` of `target`.
engine::GameObject* shownButton(engine::GameObject* o, const engine::Script* target,
                                std::string_view handler) {
    // A hidden object ends the search for its whole branch, so a matching button below it is not
    // returned.
    if (!o || !o->visible()) return nullptr;
    for (auto& c : o->components())
        if (auto* b = dynamic_cast<engine::Button*>(c.get());
            b && b->target == target && b->handler == handler)
            return o;
    for (engine::GameObject* child : o->children())
        if (auto* found = shownButton(child, target, handler)) return found;
    return nullptr;
}

}  // namespace

engine::GameObject* escapeControl(engine::Engine& engine) {
    main* menu = engine::findScript<main>(engine);
    player* pl = engine::findScript<player>(engine);
    if (menu) {
        // An open pause menu settles the answer: if its close button is not shown, the result is
        // null and the pause button is not tried.
        if (engine::GameObject* pause = at(menu->objM, MenuPanel::kPauseMenu); pause && pause->visible())
            return shownButton(pause, menu, "BTNclosePauseMenu");
    }
    if (pl && pl->btnPause && pl->btnPause->visible()) return pl->btnPause;
    return nullptr;
}

engine::GameObject* pauseControl(engine::Engine& engine) {
    main* menu = engine::findScript<main>(engine);
    if (menu) {
        if (engine::GameObject* pause = at(menu->objM, MenuPanel::kPauseMenu); pause && pause->visible())
            return nullptr;  // already paused
    }
    player* pl = engine::findScript<player>(engine);
    return pl && pl->btnPause && pl->btnPause->visible() ? pl->btnPause : nullptr;
}

}  // namespace game
