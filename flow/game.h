// The game as the engine sees it: every script class, and what the scenario runner needs to
// know of the game (which object is the character, when a walk order is taken).
#pragma once

#include "engine/registry.h"
#include "engine/hooks.h"

namespace game {

/// Registers every script class of the game.
void registerScripts(engine::ScriptTypes& types);

/// The game's answers to the scenario runner.
engine::ScenarioHooks scenarioHooks();

/// The keys of the keyboard that work on-screen buttons (the desktop's window).
engine::KeyBindings keyBindings();

/// Number of scene files the game has (scene0.json, scene1.json).
constexpr int kSceneCount = 2;

}  // namespace game
