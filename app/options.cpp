// The command line: every option, its check and the checks between options, into app::Options.
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/build_info.h"
#include "engine/internal/engine.h"
#include "engine/replay/replay.h"

namespace app {
namespace {

/// The monkey's least and most game hours.
constexpr double kFewestGameHours = 1e-4, kMostGameHours = 1000;

// Six significant digits, for limits and speeds in messages: 0.0001 and 1000 print as they stand,
// 1234567 prints as 1.23457e+06. The longest result, such as -1.23457e+308, fits the buffer
// easily.
std::string number(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

/// The whole of `text` as a number; NaN, infinities, spaces and text with anything else
/// refused (null). (strtod, not from_chars: the browser build's C++ library has no floating
/// from_chars.)
std::optional<double> readNumber(const std::string& text) {
    // strtod skips leading spaces by itself, so they are refused here; a trailing space is caught
    // by the end check below. The cast matters because isspace is undefined for a negative char.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use: for "12abc" it returns 12 with end at the
    // 'a', short of the text's end. "1e999" is read to its end but overflows to infinity, which
    // isfinite refuses.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

/// --seed: a whole number 0 to 2^64 - 1 in decimal digits; anything else (empty, a sign,
/// spaces, a number too large to hold) is refused rather than read as something else.
uint64_t parseSeed(const std::string& text) {
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars skips no spaces and takes no sign for an unsigned type. "12x" gives 12 without an
    // error, so only the end pointer shows the leftover; 18446744073709551616, one above the
    // largest, sets ec.
    if (ec != std::errc() || end != text.data() + text.size())  // empty text included
        throw CLI::ValidationError("--seed", "expected a whole number from 0 to " +
                                                 std::to_string(std::numeric_limits<uint64_t>::max()) +
                                                 ", found '" + text + "'");
    return v;
}

/// --seconds: game seconds above 0 that the clock can hold at `fps`.
double parseSeconds(const std::string& text, int fps) {
    // The limit depends on the step rate, so fps must already be parsed and within its range when
    // this is called.
    const double most = engine::Clock::capacitySeconds(fps);
    auto v = readNumber(text);
    if (!v || !(*v > 0) || *v > most)
        throw CLI::ValidationError("--seconds", "expected a number of seconds above 0 and at most " +
                                                    number(most) + ", found '" + text + "'");
    return *v;
}

/// --game-hours: from kFewestGameHours to kMostGameHours; the soak's seconds and the inputs it
/// makes room for follow from it, and fit at every value of that range.
double parseGameHours(const std::string& text) {
    // Both ends are allowed: 0.0001 and 1000 pass. The NaN that would slip through these two
    // comparisons is already refused by readNumber.
    auto v = readNumber(text);
    if (!v || *v < kFewestGameHours || *v > kMostGameHours)
        throw CLI::ValidationError("--game-hours", "expected a number of game hours from " +
                                                       number(kFewestGameHours) + " to " +
                                                       number(kMostGameHours) + ", found '" + text + "'");
    return *v;
}

/// --speed: 0 (as fast as the machine runs) or times real time above 0.
double parseSpeed(const std::string& text) {
    auto v = readNumber(text);
    if (!v || *v < 0)
        throw CLI::ValidationError("--speed",
                                   "expected 0 (as fast as it runs) or a number of times real "
                                   "time above 0, found '" +
                                       text + "'");
    return *v;
}

/// A replay at `speed` paces its steps by the steady clock: the real time its last step is due
/// at must be a time that clock can count, or the pacing wraps and the replay runs unpaced.
void checkPace(double speed, const engine::Recording& r) {
    // Zero means no pacing, so there is no due time to check, and the division below would have a
    // zero divisor.
    if (speed == 0) return;
    // Steps over steps per real second: 3600 frames recorded at 60 steps per second and played at
    // speed 2 take 3600 / (60 * 2) = 30 s.
    const double realSeconds = double(r.frames) / (double(r.stepsPerSecond) * speed);
    const auto now = std::chrono::steady_clock::now();
    // What the clock can still count from now on, not its whole range, since it has already been
    // running. It is kept as seconds in a double to compare with realSeconds.
    const double counted =
        std::chrono::duration<double>(std::chrono::steady_clock::time_point::max() - now).count();
    // Written as a negated "less than" so that a NaN is refused too, along with the infinity a
    // tiny speed can give.
    if (!(realSeconds < counted))
        throw CLI::ValidationError("--speed", "at " + number(speed) + " times real time the recording's " +
                                                  std::to_string(r.frames) +
                                                  " steps would take longer than the clock counts; "
                                                  "expected 0 or a larger speed");
}

// Turns a CLI11 exception into an Exit. app.exit only writes the help, version or error text into
// the two streams and returns CLI11's own code, which is dropped in favour of the caller's: 0 for
// help and version, 2 for a bad command line.
Exit refuse(const CLI::App& app, const CLI::Error& e, int code) {
    std::ostringstream out, err;
    app.exit(e, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace

// Gives either the finished options or an Exit with its code and texts; it prints nothing and does
// not end the process itself. The order matters: CLI11 parses first, then the number texts are
// converted, then options are checked against each other, then a recording replaces the settings
// it carries, and the mode is chosen last.
std::variant<Options, Exit> parseOptions(int argc, const char* const* argv) {
    Options o;
    // Taken before the parsing, so a time measured from it includes the parsing.
    o.started = std::chrono::steady_clock::now();
    CLI::App app{"Seven Pieces: a small town, seven pieces to find."};
    app.set_version_flag("--version", "seven-pieces " + std::string(engine::buildVersion()) + " (commit " +
                                          std::string(engine::buildCommit()) + ")");
    bool headless = false, noVsync = false, playthrough = false, describe = false, monkeyFlag = false;
    // Kept as text so that the strict readers above decide what is a number, not CLI11's own
    // conversion. The defaults go through the same readers, so a changed default must pass their
    // checks as well.
    std::string seedText = "1", secondsText = "12", speedText = "1", hoursText = "0.1", faultName;
    // Options are kept as pointers where others exclude or need them, or where their count is read
    // after parsing.
    auto* headlessFlag =
        app.add_flag("--headless", headless, "Run without a window (fixed steps, as fast as the CPU allows)");
    auto* scenarioOption =
        app.add_option("--scenario", o.scenario, "Run a scenario file and report whether every line held")
            ->check(CLI::ExistingFile);
    app.add_option("--seed", seedText, "Seed of the game's random draws (0 to 2^64 - 1)")->type_name("N");
    auto* dataDirOption = app.add_option(
        "--data-dir", o.dataDir,
        "Folder of the saved story (default: $XDG_DATA_HOME/seven-pieces; scenario and headless "
        "runs: a fresh temporary folder)");
    app.add_option("--scene-dir", o.sceneDir, "Folder of the scene files")->check(CLI::ExistingDirectory);
    // Both ends are allowed. CLI11 checks this range during the parse, before parseSeconds uses
    // the value.
    app.add_option("--fps", o.fps, "Simulation steps per second")->check(CLI::Range(10, 1000));
    auto* secondsOption =
        app.add_option("--seconds", secondsText, "Headless play without a scenario: game seconds to run")
            ->type_name("SECONDS");
    // An exclusion works in both directions: --headless with this option is refused whichever
    // comes first.
    app.add_option("--screenshot", o.screenshot,
                   "Window: write a PNG picture of the window, then exit (after --frames steps, or once the "
                   "scenario has finished)")
        ->excludes(headlessFlag);
    // Zero is refused here, which lets the --screenshot check below read 0 as no frame count
    // given.
    auto* framesOption = app.add_option("--frames", o.frames, "Window: play this many fixed steps, then exit")
                             ->check(CLI::PositiveNumber)
                             ->excludes(headlessFlag);
    app.add_flag("--stats", o.stats, "Window: print frame rate, time per frame and start-up times on exit")
        ->excludes(headlessFlag);
    app.add_option("--frames-to", o.frameDir,
                   "Window: write a PNG picture of the window into this folder every --every steps")
        ->check(CLI::ExistingDirectory)
        ->excludes(headlessFlag);
    app.add_option("--every", o.frameEvery, "Window: steps between the pictures of --frames-to (default 6)")
        ->check(CLI::PositiveNumber)
        ->excludes(headlessFlag);
    app.add_flag("--fast-forward", o.fastForward,
                 "Window: hold fast-forward for the whole run (four fixed steps in each step's time; the "
                 "game plays exactly as at normal speed)")
        ->excludes(headlessFlag);
    app.add_flag("--no-vsync", noVsync, "Window: draw without waiting for the display's refresh")
        ->excludes(headlessFlag);
    // There is no check here: after parsing, the file is opened for appending, which creates it if
    // it is absent and leaves existing contents as they are.
    app.add_option("--record", o.recordFile,
                   "Write every input of this run, stamped with its frame, to FILE (a small text file to "
                   "attach to a bug report)")
        ->type_name("FILE");
    // No file check here either: loadRecording below reports a file it cannot load, with its own
    // message.
    auto* replayOption =
        app.add_option("--replay", o.replayFile,
                       "Play back a recording made by --record, frame for frame, then print its frame and "
                       "state hash (headless or in the window)")
            ->type_name("FILE");
    app.add_option("--speed", speedText,
                   "Window: play a replay at this many times real time (0: as fast as the machine runs it)")
        ->type_name("X")
        ->excludes(headlessFlag);
    // The walkthrough plays a new story to its end, which deletes the saved story: it always runs
    // in a fresh folder, never in one that --data-dir names.
    app.add_flag("--playthrough", playthrough,
                 "With --headless: play the built-in walkthrough of the whole story, from the logo to the "
                 "credits, saying each piece and milestone as it comes; exit 0 when it reached the credits "
                 "and the main menu")
        ->needs(headlessFlag)
        ->excludes(scenarioOption, replayOption, dataDirOption, secondsOption);
    app.add_flag("--describe", describe,
                 "Print every script class's fields (name, type, least array length) as JSON, then exit");
    // The need for --headless is checked by hand after parsing, which gives the message its own
    // wording.
    app.add_flag("--monkey", monkeyFlag,
                 "Headless: play with seeded random input for --game-hours, checking the game's invariants "
                 "every frame; a broken one writes a recording (--record FILE, else monkey-SEED.rec in "
                 "--report-dir) and exits 1");
    app.add_option("--game-hours", hoursText,
                   "Monkey: game hours to play, " + number(kFewestGameHours) + " to " +
                       number(kMostGameHours) + " (default 0.1)")
        ->type_name("H");
    app.add_option(
           "--report-dir", o.reportDir,
           "Monkey: the folder a broken run's recording goes to (default: a \"reports\" folder beside "
           "the saved story)")
        ->type_name("DIR");
    // The name is only stored here; parseFault looks it up after parsing. The list in the help
    // comes from the same table, so a fault added there shows up here too.
    app.add_option("--monkey-fault", faultName,
                   "Monkey: plant this fault to show its invariant is caught (" + monkey::faultNames() + ")")
        ->type_name("FAULT");
    // The checks below throw ValidationError, which is a ParseError, so they end in the same
    // handler as CLI11's own errors and exit with 2.
    try {
        app.parse(argc, argv);
        o.seed = parseSeed(seedText);
        // Must follow the parse, which fills o.fps. The default of 12 s is checked as well when
        // --seconds is not given.
        o.seconds = parseSeconds(secondsText, o.fps);
        o.speed = parseSpeed(speedText);
        o.gameHours = parseGameHours(hoursText);
        o.vsync = !noVsync;
        if (!o.scenario.empty() && framesOption->count() > 0)
            throw CLI::ValidationError("--frames", "a scenario decides how long it runs; drop --frames");
        // A picture needs a moment to be taken: the end of a scenario, of a replay or of a number
        // of frames. Without one of them the window would have no set end.
        if (!o.screenshot.empty() && o.scenario.empty() && o.replayFile.empty() && o.frames == 0)
            throw CLI::ValidationError("--screenshot",
                                       "needs --frames N, --scenario FILE or --replay FILE to say when");
        // A replay runs as it was recorded: its seed, its steps, its store, for as long as it ran.
        if (replayOption->count() > 0)
            for (const char* other : {"--scenario", "--seed", "--fps", "--data-dir", "--seconds", "--frames"})
                if (app.count(other) > 0)
                    throw CLI::ValidationError("--replay",
                                               std::string("a recording says how it runs; drop ") + other);
        // --seed, --data-dir and --record stay allowed with the soak; the options refused here
        // would set its length, its steps or its input.
        if (monkeyFlag) {
            if (!headless) throw CLI::ValidationError("--monkey", "plays headless; add --headless");
            for (const char* other : {"--scenario", "--replay", "--seconds", "--fps"})
                if (app.count(other) > 0)
                    throw CLI::ValidationError("--monkey", std::string("plays by itself; drop ") + other);
            if (app.count("--report-dir") > 0 && !o.recordFile.empty())
                throw CLI::ValidationError("--report-dir",
                                           "--record FILE already names where the recording goes; drop one");
        } else {
            // The other direction: without --monkey these would be silently ignored, so they are
            // refused. count() tells an option that was given from one left at its default.
            for (const char* other : {"--game-hours", "--monkey-fault", "--report-dir"})
                if (app.count(other) > 0)
                    throw CLI::ValidationError(other, "is for the monkey soak; it needs --monkey");
        }
        // An empty name means no fault was asked for and leaves o.fault as it was. parseFault
        // writes o.fault only when it finds the name.
        if (!faultName.empty() && !monkey::parseFault(faultName, o.fault))
            throw CLI::ValidationError(
                "--monkey-fault", "expected one of " + monkey::faultNames() + ", found '" + faultName + "'");
        if (app.count("--speed") > 0 && replayOption->count() == 0)
            throw CLI::ValidationError("--speed", "paces a replay; it needs --replay FILE");

        // Loaded only once the command line has passed its checks, so a wrong combination is
        // reported before the file is read.
        if (!o.replayFile.empty()) {
            std::string error;
            o.replayed = engine::loadRecording(o.replayFile, engine::buildVersion(), error);
            if (!o.replayed) return Exit{2, "", "seven-pieces: " + error + "\n"};
            // These overwrite the parsed values. Nothing the player typed is lost, since --seed
            // and --fps were refused together with --replay above.
            o.seed = o.replayed->seed;
            o.fps = o.replayed->stepsPerSecond;
            // Headless cannot take --speed, so the speed there is still the default 1. Checking it
            // would refuse a very long recording over a pace that a headless run does not keep.
            if (!headless) checkPace(o.speed, *o.replayed);
        }
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests derive from ParseError too, so they must be caught before it;
        // otherwise asking for help would exit with 2.
        return refuse(app, e, 0);
    } catch (const CLI::CallForVersion& e) {
        return refuse(app, e, 0);
    } catch (const CLI::ParseError& e) {
        return refuse(app, e, 2);
    }
    // The recording is made at the end of the run; a file that cannot be made stops it first.
    if (!o.recordFile.empty() && !std::ofstream(o.recordFile, std::ios::app))
        return Exit{2, "", "seven-pieces: " + o.recordFile + ": the recording cannot be written there\n"};

    // The first match wins. --describe needs no --headless; without either the mode is Window,
    // even for a replay, which the window finds in o.replayed. A scenario has no mode of its own:
    // --headless --scenario FILE gives Headless.
    o.mode = describe                ? Mode::Describe
             : !headless             ? Mode::Window
             : monkeyFlag            ? Mode::Monkey
             : playthrough           ? Mode::Playthrough
             : !o.replayFile.empty() ? Mode::Replay
                                     : Mode::Headless;
    return o;
}

}  // namespace app
