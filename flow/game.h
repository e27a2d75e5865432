// The game as the engine sees it: every script class, what the scenario runner needs to know of
// the game (which object is the character, when a walk order is taken), and what the window
// needs (its title, what Escape taps, where play begins, which keys hold which buttons).
#pragma once

#include "engine/hooks.h"
#include "engine/registry.h"
#include "engine/window_hooks.h"
#include "shared/scenes.h"

namespace game {

/// Registers every script class of the game.
void registerScripts(engine::ScriptTypes& types);

/// The game's answers to the scenario runner.
engine::ScenarioHooks scenarioHooks();

/// The game's answers to the window, with the keys that work the club screen's buttons.
engine::WindowHooks windowHooks();

}  // namespace game
