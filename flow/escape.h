// What the Esc key means in the window, in the game's terms.
#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

/// The control Esc presses now: the pause menu's close button while the pause menu is open;
/// otherwise the in-game pause button while it is shown; otherwise none. The window presses it
/// as a finger would, so a control under a cover is not pressed.
engine::GameObject* escapeControl(engine::Engine& engine);

}  // namespace game
