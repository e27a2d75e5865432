// What the Esc key means in the window, and what pauses play, in the game's terms.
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

/// The control that pauses play now: the in-game pause button while it is shown and the pause
/// menu is not open; otherwise none. The browser page presses it when the page is hidden.
engine::GameObject* pauseControl(engine::Engine& engine);

}  // namespace game
