// The menu controller of the game scene: the panel table, New game, Continue, and the loads of
// the game scene that return to the main menu.
#pragma once

#include <vector>

#include "engine/registry.h"
#include "engine/script.h"

namespace game {

class player;
class dave;

class main : public engine::Script {
public:
    static constexpr const char* kClassName = "main";
    static void describe(engine::Registrar<main>& r);

    std::vector<engine::GameObject*> objM;  ///< the menu's panels by fixed index (19 or more)
    player* pl = nullptr;
    dave* _dave = nullptr;

    /// Reloads the game scene.
    void GoToSCENE1();
    /// The pause menu's way back to the main menu: a fresh load of the game scene.
    void BTNbackToMain();
};

}  // namespace game
