// What a window needs to know of the game it shows. The game gives these, as it gives the
// scenario runner its hooks, so that the window's own code names nothing of any one game.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Engine;
class GameObject;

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

/// A thing of the world the player can tap or use (a townsperson, a door, an item, a machine),
/// with the name the player reads for it.
struct Tappable {
    GameObject* object = nullptr;
    std::string label;
};

/// How one speaker of the captions sounds when the window speaks their lines.
struct SpeakerVoice {
    std::string speaker;  ///< the name a caption starts with ("Speaker: words"), exactly
    std::string variant;  ///< the synthesizer's voice variant ("m3": its third male voice, "f2": its second
                          ///< female one)
    int pitch = 50;       ///< base pitch, 0..100 (50 is the variant's own)
    int range = 50;       ///< pitch range, 0..100 (0 is monotone, 50 the variant's own)
    int rate = 175;       ///< ordinary speaking rate in words per minute
};

struct WindowHooks {
    std::string title = "game";  ///< the window's title
    /// The on-screen control the Escape key taps as a finger would (a pause button); null, or
    /// a control that is hidden or covered, and Escape does nothing.
    std::function<GameObject*(Engine&)> escapeControl;
    /// The control that pauses play now (the pause button while it is shown and nothing covers
    /// it); null while play is not running or already paused. A page hidden by the browser taps it.
    std::function<GameObject*(Engine&)> pauseControl;
    /// The scene where play begins: the window's figures count a stretch of play from the first
    /// frame that shows it. -1: no such stretch.
    int playScene = -1;
    /// The keys that hold on-screen buttons; the window hands them to the engine it drives.
    KeyBindings keys;
    /// Whether voice lines are heard, asked as each one starts; unset: always. When it says
    /// no, a voice line sounds nothing and its caption shows as ever.
    std::function<bool(Engine&)> voicesOn;
    /// Who speaks the captions, each in a voice of their own; a speaker not named here gets a
    /// voice made from the name (the same name always the same voice).
    std::vector<SpeakerVoice> voices;
    /// The captions' size the player chose: 0 small, 1 medium, 2 large; unset: medium.
    std::function<int(Engine&)> captionSize;
    /// The key that fast-forwards while held, named as `keys` name theirs; asked at every key
    /// (the game may keep it as a setting). Empty, or no function: no fast-forward key.
    std::function<std::string(Engine&)> fastForwardKey;
    /// What the player asks to see marked now (holding the game's key or button for it): the
    /// window outlines and names those of them that are in view. Empty while nobody asks.
    std::function<std::vector<Tappable>(Engine&)> tappables;
};

}  // namespace engine
