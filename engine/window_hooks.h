// What a window needs to know of the game it shows. The game gives these, as it gives the
// scenario runner its hooks, so that the window's own code names nothing of any one game.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Engine;
class GameObject;

struct WindowHooks {
    std::string title = "game";  ///< the window's title
    /// The on-screen control the Escape key taps as a finger would (a pause button); null, or
    /// a control that is hidden or covered, and Escape does nothing.
    std::function<GameObject*(Engine&)> escapeControl;
    /// The scene where play begins: the window's figures count a stretch of play from the first
    /// frame that shows it. -1: no such stretch.
    int playScene = -1;
    /// Whether voice lines are heard, asked as each one starts; unset: always. When it says
    /// no, a voice line sounds nothing and its caption shows as ever.
    std::function<bool(Engine&)> voicesOn;
};

}  // namespace engine
