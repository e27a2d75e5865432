// What the game hands the engine's drivers besides its script classes: the scenario runner's
// questions about the game, the keys of the keyboard that stand for on-screen buttons, and a
// way for those answers to find a script in the running scene. The game fills them in
// flow/game.cpp; the engine never names a game class or handler.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Script;

/// Game knowledge the runner needs: which object is "character".
struct ScenarioHooks {
    std::function<GameObject*(Engine&)> character;
    /// Whether a walk order is taken now (no order while the character is held).
    std::function<bool(Engine&)> walkAllowed;
    /// What a tap on the floor does besides ordering the walk (cancel a pending arrival).
    std::function<void(Engine&)> walkOrdered;
};

/// A key of the keyboard that works an on-screen button: while the key is held, the topmost
/// shown button bound to `handler` is held as a finger would hold it (pressed when the key goes
/// down, released when it comes up, pressed every frame between for a repeating button). A
/// button covered by a panel or not shown at all is not reached, so the key does what a finger
/// could do and nothing more.
struct KeyBinding {
    std::string key;      ///< the key's name as the desktop reports it: "Left", "Right", "Space"
    std::string handler;  ///< the operation the button calls when pressed
};
using KeyBindings = std::vector<KeyBinding>;

/// The first script of class `className` in the running scene, in scene order; null when no
/// scene is loaded or none is there.
Script* findScript(Engine& engine, std::string_view className);

/// The same for a script class of the game: `findScript<player>(engine)`.
template <class S>
S* findScript(Engine& engine) {
    return dynamic_cast<S*>(findScript(engine, S::kClassName));
}

}  // namespace engine
