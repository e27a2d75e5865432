// The scenario runner: drives a running engine line by line from a text file, as a player
// would (tap, press, walk) or as a test would (call, set, expect), and reports the first line
// that does not hold.
//
// Exit codes: 0 every line held; 1 a line failed ("FILE:LINE: expected ..., found ...");
// 2 a line that cannot be understood, or a scene error.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "engine/scenario/value.h"

namespace engine {

class Engine;

struct ScenarioOutcome {
    int exitCode = 0;
    int lines = 0;  ///< command lines run
};

/// The largest scenario file read, as for scene files: the walkthrough is about 30 KB.
constexpr size_t kMostScenarioBytes = size_t(8) << 20;

/// Reads a scenario file whole: a plain file of at most `limit` bytes. False, with a message
/// naming the file, for anything else (a FIFO or a device is refused unread; a read that fails
/// part-way is a failure, not the file's end).
bool readScenarioFile(const std::string& file, std::string& text, std::string& error,
                      size_t limit = kMostScenarioBytes);

/// Runs the scenario in `file`. A file that cannot be read whole is exit 2, as a bad line is.
ScenarioOutcome runScenario(Engine& engine, const ScenarioHooks& hooks, const std::string& file,
                            std::ostream& out, std::ostream& err);

/// Reads and checks every line of a scenario without running one, as runScenario does before
/// its first line runs; `mostSeconds` is the longest wait allowed. Returns the number of command
/// lines. Throws ScenarioSyntaxError ("LINE: what") for the first line that cannot be understood.
int checkScenario(std::istream& in, double mostSeconds);

/// Splits a scenario line into tokens: spaces separate, double quotes group, `#` outside
/// quotes starts a comment. Throws ScenarioSyntaxError on an unclosed quote.
struct Token {
    std::string text;
    bool quoted = false;
};
std::vector<Token> tokenize(const std::string& line);

// What a recording keeps of a scenario: the lines that change the game without running frames
// (set, call, place, and the order a walk-to gives), each recorded as it runs, and repeated by a
// replay at the same frame.

/// Throws ScenarioSyntaxError unless `line` is such a line, of good form.
void checkRecordedLine(const std::string& line);
/// Repeats such a line on the running game (a walk-to only gives its order: the replay runs the
/// frames). Throws ScenarioSyntaxError for a line of another kind or form, ScenarioLookupError
/// when it names nothing in the game as it is now.
void repeatLine(Engine& engine, const ScenarioHooks& hooks, const std::string& line);

}  // namespace engine
