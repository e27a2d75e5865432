#pragma once

// What the game's parts need of the save controller (save/dave.cpp), and what the controller
// needs of the puzzles when it continues a saved story. The puzzles sit beside the save folder,
// not below it: each side reaches the other only through this header.
namespace game {

// The puzzles' restores, registered by the player's puzzle parts (puzzles/keypad_safe.cpp,
// puzzles/heater.cpp) as operations and run by name by the save controller's restore table.
inline constexpr const char* kRestoreSafeOpened = "restoreSafeOpened";
inline constexpr const char* kRestoreTemperatureSet = "restoreTemperatureSet";

/// What the player's parts need of the save controller: a save point as a milestone is won,
/// and the saved story wiped at the end. Held by this interface, wired like a reference to the
/// script class named here.
class SavePoints {
public:
    static constexpr const char* kScriptClass = "dave";  ///< the script class that implements it
    virtual ~SavePoints() = default;
    /// Saves the story's milestones (a save point).
    virtual void daveG() = 0;
    /// Forgets the saved story: the next launch begins anew.
    virtual void DelStoryRoad() = 0;
};

}  // namespace game
