#pragma once

// What the player needs of the club screen's game: to start it as the screen opens. The player
// (world/) sits below the shooter (activities/shooter.cpp), so it holds the game by this
// interface, wired in the scene like a reference to the script class named here.
namespace game {

class ClubGame {
public:
    static constexpr const char* kScriptClass = "tup";  ///< the script class that implements it
    virtual ~ClubGame() = default;
    /// Starts the spawner; the game lets the character go when its screen closes.
    virtual void StartUIGame() = 0;
};

}  // namespace game
