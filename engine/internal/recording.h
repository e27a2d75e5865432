// A recording: every input one run of the game received, each stamped with its frame, with the
// seed, the steps per second, the build's version and commit and the store as the run found it. Written as
// a small text file a player can attach to a bug report (docs/recording.md describes it), read
// back for `--replay`. Reading is a pure function of the text, so that a fuzz target can call it.
// The engine's core records into it; the scenario runner adds its lines; the replay driver
// (engine/replay/) reads one back with the scenario runner's check of a line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/build_info.h"
#include "engine/input.h"

namespace engine {

/// One input of a recorded run.
struct RecordedInput {
    enum class Kind {
        Pointer,  ///< taken by the input step of frame `frame`: a press or release at a screen point
        Key,      ///< taken by the input step of frame `frame`, before its pointer event: a key down or up
        Press,  ///< after frame `frame`: a control tapped as a finger would (the Esc key, a scenario's press)
        Scenario,  ///< after frame `frame`: a scenario line that changes the game (set, call, place, walk-to)
    };
    Kind kind = Kind::Pointer;
    int64_t frame = 0;     ///< >= 1 for a pointer or key event, >= 0 otherwise (0: before the first frame)
    PointerEvent pointer;  ///< Pointer: where, and down or up
    KeyEvent key;          ///< Key: the key's name, and down or up
    size_t object = 0;     ///< Press: the control's index in the scene's objects, in scene order
    std::string name;      ///< Press: that object's name, checked when it is replayed
    std::optional<float> value;  ///< Press: the value a slider is moved to
    std::string line;            ///< Scenario: the line, as the scenario runner reads it
    int sourceLine = 0;          ///< where a recording read from text has it; 0 for one being made
};

struct Recording {
    std::string version;  ///< the version of the build that made it
    std::string commit;   ///< the commit of that build; empty in a recording from before they named it
    /// Set by reading when the recording was made by another build than the reader's: what a
    /// replay says first ("made by version ... of the game; this is ..."), before it tries anyway.
    std::string otherBuild;
    int versionLine = 0;  ///< where a read recording has its version line
    uint64_t seed = 1;
    int stepsPerSecond = 60;
    /// The store as the run found it (key, value), in key order.
    std::vector<std::pair<std::string, int>> store;
    std::vector<RecordedInput> inputs;  ///< in the order the game received them
    int64_t frames = 0;                 ///< the frame the run ended on
    uint32_t hash = 0;                  ///< the state hash it ended with
    int endLine = 0;                    ///< where a read recording has its end line

    // What the engine and the scenario runner add while a run is recorded.
    void pointer(int64_t frame, PointerEvent e);
    void key(int64_t frame, KeyEvent e);
    void press(int64_t frame, size_t object, std::string name, std::optional<float> value);
    void scenarioLine(int64_t frame, std::string line);
};

/// The file's text. Floats are written so that they read back to the very same float.
std::string writeRecording(const Recording& recording);

/// Why a text is not a recording this build can replay: the line (1-based; the last line for a
/// file cut short) and what is wrong there.
struct RecordingError {
    int line = 0;
    std::string message;
};

/// Reads a recording. A recording of another format, a line of an unknown kind or bad form,
/// inputs out of frame order, a file cut short or one whose check sum does not match its lines
/// is an error naming the line. The check sum covers every line but blank ones and comments, so
/// those may be added; nothing else may change. Scenario lines are checked for their form here,
/// not for what they name. One made by another build than this (`version`, `commit`) is read
/// all the same, with `otherBuild` saying so: it may replay, or go another way.
/// `checkLine` says whether a scenario line is one a replay may repeat: empty when it is, else
/// what is wrong with it (engine/replay/recording.h hands the scenario runner's own check).
using ScenarioLineCheck = std::function<std::string(const std::string& line)>;
std::variant<Recording, RecordingError> readRecording(std::string_view text, std::string_view version,
                                                      std::string_view commit,
                                                      const ScenarioLineCheck& checkLine);

}  // namespace engine
