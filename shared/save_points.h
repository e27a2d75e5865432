#pragma once

// What the game's parts need of the save controller (save/dave.cpp), and what the controller
// needs of the puzzles when it continues a saved story. The puzzles sit beside the save folder,
// not below it: each side reaches the other only through this header.
namespace game {

// The puzzles' restores, registered by the player's puzzle parts (puzzles/keypad_safe.cpp,
// puzzles/heater.cpp) as operations and run by name by the save controller's restore table.
inline constexpr const char* kRestoreSafeOpened = "restoreSafeOpened";
inline constexpr const char* kRestoreTemperatureSet = "restoreTemperatureSet";

}  // namespace game
