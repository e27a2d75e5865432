// What the game hands the engine's drivers besides its script classes: the scenario runner's
// questions about the game, and a way for those answers to find a script in the running scene.
// The game fills them in flow/game.cpp; the engine never names a game class.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

class Engine;
class GameObject;
class Script;
class Store;

/// Game knowledge the runner needs: which object is "character".
struct ScenarioHooks {
    std::function<GameObject*(Engine&)> character;
    /// Whether a walk order is taken now (no order while the character is held).
    std::function<bool(Engine&)> walkAllowed;
    /// What a tap on the floor does besides ordering the walk (cancel a pending arrival).
    std::function<void(Engine&)> walkOrdered;
};

/// The first script of class `className` in the running scene, in scene order; null when no
/// scene is loaded or none is there.
Script* findScript(Engine& engine, std::string_view className);

/// The engine's store, for a hook that reads a setting kept there.
Store& storeOf(Engine& engine);

/// The same for a script class of the game: `findScript<player>(engine)`.
template <class S>
S* findScript(Engine& engine) {
    return dynamic_cast<S*>(findScript(engine, S::kClassName));
}

/// The store the engine runs with (the one the scripts see), in any scene or none.
Store& storeOf(Engine& engine);

}  // namespace engine
