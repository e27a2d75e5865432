// The game's scene files by number, for every folder that loads a scene or counts them.
#pragma once

namespace game {

/// Number of scene files the game has (scene0.json, scene1.json).
constexpr int kSceneCount = 2;
/// The game scene: the main menu and the town (scene 0 is the logo).
constexpr int kGameScene = 1;

}  // namespace game
