// The command line, read and checked in one place into one plain record: which way the game runs
// (its mode) and everything that run needs. Each mode is a function of its own taking the record
// (app/modes.h); main() only picks the function.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "app/monkey.h"
#include "engine/replay/recording.h"

namespace app {

/// The ways the game runs, one function each (app/modes.h).
enum class Mode {
    Window,       ///< play in a window, or run a scenario or a replay there
    Headless,     ///< without a window: a scenario, or the logo and menu for --seconds
    Playthrough,  ///< the built-in walkthrough, headless, saying how far it has come
    Replay,       ///< a recording played back headless
    Monkey,       ///< seeded random play with the game's invariants checked
    Describe,     ///< every script class's fields as JSON
};

struct Options {
    Mode mode = Mode::Window;
    std::chrono::steady_clock::time_point started;  ///< when the program started (for --stats)

    std::string scenario;  ///< empty: none
    uint64_t seed = 1;     ///< a replay's own seed when it replays
    std::string dataDir;   ///< empty: the mode's default (a fresh temporary folder, or the player's)
    std::string sceneDir;  ///< empty: found beside the executable, else the source tree's
    int fps = 60;          ///< fixed steps per second; a replay's own
    double seconds = 12;   ///< Headless without a scenario: game seconds to play

    // In the window.
    std::string screenshot;    ///< empty: no picture at the end
    long frames = 0;           ///< 0: until the window is closed or the game quits
    bool stats = false;        ///< print frame rate and start-up times at the end
    bool vsync = true;         ///< wait for the display's refresh
    std::string frameDir;      ///< pictures of the window every frameEvery steps; empty: none
    int frameEvery = 6;        ///< steps between those pictures
    bool fastForward = false;  ///< fast-forward held for the whole run
    double speed = 1;          ///< a replay's pace: times real time, 0 as fast as it runs

    std::string recordFile;                     ///< empty: nothing is recorded
    std::string replayFile;                     ///< empty: no replay
    std::optional<engine::Recording> replayed;  ///< what replayFile holds, read and checked

    // The monkey soak.
    double gameHours = 0.1;
    monkey::Fault fault = monkey::Fault::None;
    std::string reportDir;  ///< where a broken run's recording goes; empty: "reports" beside the store
};

/// What the command line says instead of a run: help, the version, or why it is refused.
struct Exit {
    int code = 0;     ///< 0 for --help and --version, 2 for a refused command line
    std::string out;  ///< for standard output
    std::string err;  ///< for standard error
};

/// Reads and checks the whole command line: every number in its range, every pair of options
/// that cannot go together, the files a run reads (a replay's recording) and writes (--record).
std::variant<Options, Exit> parseOptions(int argc, const char* const* argv);

}  // namespace app
