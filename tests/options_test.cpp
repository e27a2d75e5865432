// The command line as the executable reads it: which way each good line runs and what it takes
// from it, and the exit code and message of each bad one.
#include "app/options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/build_info.h"
#include "engine/replay/recording.h"

namespace {

namespace fs = std::filesystem;

/// A folder with a scenario and a recording made by this build, for the lines that name them.
class OptionsTest : public ::testing::Test {
protected:
    // GoogleTest runs this before each test, so each starts with fresh files: a scenario, a
    // recording that parses, and one that fails at its first line.
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        // Tests within one process reuse the name one after another, so TearDown has to empty it.
        dir = fs::temp_directory_path() / ("sp-options-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a parse reads it. The two recordings below rely on the same thing.
        std::ofstream(dir / "ok.scn") << "wait 1\n";
        engine::Recording r;
        r.version = std::string(engine::buildVersion());
        // Seed 77 and 30 steps a second differ from the defaults of 1 and 60, so the replay case
        // can tell that its values came from the recording.
        r.seed = 77;
        r.stepsPerSecond = 30;
        r.frames = 600;
        std::ofstream(dir / "run.rec") << engine::writeRecording(r);
        std::ofstream(dir / "broken.rec") << "not a recording\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    /// `line` with every "{}" made this test's folder.
    std::variant<app::Options, app::Exit> parse(std::vector<std::string> line) {
        // The first entry stands for the program name, as in main. No null pointer follows the
        // last word, so the count passed along is the only end of the array.
        std::vector<const char*> argv{"seven-pieces"};
        for (auto& word : line) {
            // Searches again after each replacement until no "{}" is left, so one word may hold
            // several. With the folder at /tmp/sp-options-812, "{}/a.png" becomes
            // "/tmp/sp-options-812/a.png".
            for (size_t at; (at = word.find("{}")) != std::string::npos;) word.replace(at, 2, dir.string());
            // The pointer is taken only after the replacements, since a replacement can move the
            // string's characters and leave an earlier pointer dangling.
            argv.push_back(word.c_str());
        }
        // Moving the vector hands over its buffer, so each string object stays at its address and
        // argv stays valid, even for short strings kept inside the object. A copy would leave argv
        // pointing into `line`, which ends with this call.
        stored = std::move(line);  // the pointers stay good while the result is looked at
        return app::parseOptions(int(argv.size()), argv.data());
    }

    fs::path dir;
    // Owns the words of the latest line only. The next parse replaces them, so finish with one
    // result before parsing another line if it may still refer to its words.
    std::vector<std::string> stored;
};

// One refused line, without the program name and with "{}" still in its words.
struct Bad {
    std::vector<std::string> line;
    const char* says;  ///< a part of the message on standard error
};

// Works through the table one row at a time. A row passes only when the parser returns an Exit
// with code 2 and the expected text, so a line refused for another reason still fails.
TEST_F(OptionsTest, EachBadLineIsRefusedWithExitTwoAndSaysWhy) {
    // Several rows sit just past a value the next test accepts: seed 18446744073709551616 against
    // 18446744073709551615, or 1001 game hours against 1000. For speed, 1e-12 at the recording's
    // 30 steps a second would make one step last about 3.3e10 seconds, over a thousand years,
    // while the accepted 1e-3 makes it about 33 seconds.
    const Bad cases[] = {
        // Numbers out of their range or not numbers at all.
        {{"--headless", "--seed", "-1"}, "--seed: expected a whole number from 0 to 18446744073709551615"},
        {{"--headless", "--seed", ""}, "--seed: expected a whole number"},
        {{"--headless", "--seed", "18446744073709551616"}, "--seed: expected a whole number"},
        {{"--headless", "--seed", " 5"}, "--seed: expected a whole number"},
        {{"--headless", "--seconds", "nan"}, "--seconds: expected a number of seconds above 0"},
        {{"--headless", "--seconds", "inf"}, "--seconds: expected a number of seconds above 0"},
        {{"--headless", "--seconds", "1e308"}, "--seconds: expected a number of seconds above 0"},
        {{"--headless", "--seconds", "0"}, "--seconds: expected a number of seconds above 0"},
        {{"--headless", "--seconds", "-1"}, "--seconds: expected a number of seconds above 0"},
        {{"--headless", "--seconds", ""}, "--seconds: expected a number of seconds above 0"},
        {{"--headless", "--seconds", " 2"}, "--seconds: expected a number of seconds above 0"},
        {{"--headless", "--seconds", "1e10", "--fps", "1000"},
         "--seconds: expected a number of seconds above 0"},
        {{"--headless", "--monkey", "--game-hours", "nan"}, "--game-hours: expected a number of game hours"},
        {{"--headless", "--monkey", "--game-hours", "-nan"}, "--game-hours: expected a number of game hours"},
        {{"--headless", "--monkey", "--game-hours", "inf"}, "--game-hours: expected a number of game hours"},
        {{"--headless", "--monkey", "--game-hours", "1001"}, "--game-hours: expected a number of game hours"},
        {{"--headless", "--monkey", "--game-hours", "0"}, "--game-hours: expected a number of game hours"},
        {{"--headless", "--monkey", "--game-hours", "0.1h"}, "--game-hours: expected a number of game hours"},
        {{"--replay", "{}/run.rec", "--speed", "nan"},
         "--speed: expected 0 (as fast as it runs) or a number"},
        {{"--replay", "{}/run.rec", "--speed", "inf"}, "--speed: expected 0"},
        {{"--replay", "{}/run.rec", "--speed", "-1"}, "--speed: expected 0"},
        {{"--replay", "{}/run.rec", "--speed", "1e-300"}, "steps would take longer than the clock counts"},
        {{"--replay", "{}/run.rec", "--speed", "1e-12"}, "steps would take longer than the clock counts"},
        {{"--fps", "9"}, "--fps"},
        {{"--fps", "1001"}, "--fps"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames-to", "{}", "--every", "0"}, "--every"},
        // Options that go with only some ways of running.
        {{"--headless", "--screenshot", "{}/a.png"}, "--headless excludes --screenshot"},
        {{"--headless", "--stats"}, "--headless excludes --stats"},
        {{"--speed", "2"}, "--speed: paces a replay; it needs --replay FILE"},
        {{"--headless", "--replay", "{}/run.rec", "--speed", "2"}, "--headless excludes --speed"},
        {{"--scenario", "{}/ok.scn", "--frames", "3"}, "--frames: a scenario decides how long it runs"},
        {{"--screenshot", "{}/a.png"}, "--screenshot: needs --frames N, --scenario FILE or --replay FILE"},
        {{"--replay", "{}/run.rec", "--seed", "2"}, "--replay: a recording says how it runs; drop --seed"},
        {{"--replay", "{}/run.rec", "--fps", "30"}, "drop --fps"},
        {{"--replay", "{}/run.rec", "--data-dir", "{}"}, "drop --data-dir"},
        {{"--replay", "{}/run.rec", "--scenario", "{}/ok.scn"}, "drop --scenario"},
        {{"--headless", "--replay", "{}/run.rec", "--seconds", "3"}, "drop --seconds"},
        {{"--playthrough"}, "--playthrough requires --headless"},
        {{"--headless", "--playthrough", "--data-dir", "{}"}, "--data-dir excludes --playthrough"},
        {{"--headless", "--playthrough", "--scenario", "{}/ok.scn"}, "--scenario excludes --playthrough"},
        {{"--monkey"}, "--monkey: plays headless; add --headless"},
        {{"--headless", "--monkey", "--scenario", "{}/ok.scn"}, "--monkey: plays by itself; drop --scenario"},
        {{"--headless", "--monkey", "--fps", "30"}, "drop --fps"},
        {{"--headless", "--monkey", "--record", "{}/m.rec", "--report-dir", "{}"},
         "--report-dir: --record FILE already names where the recording goes"},
        {{"--headless", "--game-hours", "1"}, "--game-hours: is for the monkey soak; it needs --monkey"},
        {{"--headless", "--report-dir", "{}"}, "--report-dir: is for the monkey soak"},
        {{"--headless", "--monkey-fault", "crash"}, "--monkey-fault: is for the monkey soak"},
        {{"--headless", "--monkey", "--monkey-fault", "gremlin"}, "--monkey-fault: expected one of"},
        // Files that a run would read or write.
        {{"--headless", "--scenario", "{}/none.scn"}, "--scenario"},
        {{"--headless", "--scene-dir", "{}/none"}, "--scene-dir"},
        {{"--headless", "--replay", "{}/none.rec"}, "none.rec"},
        {{"--headless", "--replay", "{}/broken.rec"}, "broken.rec:1: "},
        {{"--headless", "--record", "{}/none/x.rec"}, "x.rec: the recording cannot be written there"},
        {{"--no-such-option"}, "--no-such-option"},
    };
    for (const auto& c : cases) {
        // Names the row in failure messages. The words keep their "{}", because parse fills in its
        // own copy.
        std::string shown;
        for (const auto& word : c.line) shown += " " + word;
        auto parsed = parse(c.line);
        // get_if returns null instead of throwing when the line was taken as a run. The pointer
        // refers into `parsed`, which therefore has to stay alive through the checks.
        auto* exit = std::get_if<app::Exit>(&parsed);
        if (!exit) {
            ADD_FAILURE() << shown << ": taken as a run";
            // ADD_FAILURE records the failure without leaving the test, so this skips the checks
            // that would read through the null pointer and goes on to the next row.
            continue;
        }
        EXPECT_EQ(exit->code, 2) << shown;
        // Looks for a part of the message, so wording around it may change freely. Rows that give
        // just an option's name, such as "--fps", check only that the message mentions it.
        EXPECT_NE(exit->err.find(c.says), std::string::npos) << shown << ": said " << exit->err;
    }
}

// Checks the mode of every row here and leaves the remaining values to the row's own function, so
// each row states only the options it is about.
TEST_F(OptionsTest, EachGoodLineRunsItsWayWithWhatItSays) {
    struct Good {
        std::vector<std::string> line;
        app::Mode mode;
        // A plain function pointer, so the lambdas in the table cannot capture anything. They see
        // the parsed options but not the fixture or its folder.
        void (*check)(const app::Options&);
    };
    const Good cases[] = {
        {{},
         app::Mode::Window,
         [](const app::Options& o) {
             // With no words at all, these are the defaults.
             EXPECT_EQ(o.seed, 1u);
             EXPECT_EQ(o.fps, 60);
             EXPECT_TRUE(o.vsync);
             EXPECT_TRUE(o.dataDir.empty());
         }},
        {{"--no-vsync", "--frames", "5", "--screenshot", "{}/a.png", "--fast-forward"},
         app::Mode::Window,
         [](const app::Options& o) {
             EXPECT_FALSE(o.vsync);
             EXPECT_EQ(o.frames, 5);
             EXPECT_TRUE(o.fastForward);
         }},
        {{"--headless", "--seed", "18446744073709551615", "--fps", "30", "--seconds", "2.5"},
         app::Mode::Headless,
         [](const app::Options& o) {
             // The largest unsigned 64-bit number. Passing through a double would round it to 2 to
             // the power 64, so this also shows that the seed is kept exactly.
             EXPECT_EQ(o.seed, 18446744073709551615u);
             EXPECT_EQ(o.fps, 30);
             // 2.5 has an exact binary form, so comparing with plain equality is sound.
             EXPECT_EQ(o.seconds, 2.5);
         }},
        {{"--headless", "--scenario", "{}/ok.scn", "--record", "{}/out.rec"},
         app::Mode::Headless,
         [](const app::Options& o) {
             // Only the end of the path is looked for, as the folder's name is not known inside
             // the lambda.
             EXPECT_NE(o.scenario.find("ok.scn"), std::string::npos);
             EXPECT_NE(o.recordFile.find("out.rec"), std::string::npos);
         }},
        {{"--headless", "--playthrough"}, app::Mode::Playthrough, [](const app::Options&) {}},
        // A replay takes its seed and steps from the recording.
        {{"--headless", "--replay", "{}/run.rec"},
         app::Mode::Replay,
         [](const app::Options& o) {
             // A failed ASSERT returns from this lambda only, so the loop still goes on to the
             // later rows.
             ASSERT_TRUE(o.replayed.has_value());
             EXPECT_EQ(o.seed, 77u);
             EXPECT_EQ(o.fps, 30);
         }},
        {{"--replay", "{}/run.rec", "--speed", "0"},
         app::Mode::Window,
         [](const app::Options& o) { EXPECT_EQ(o.speed, 0); }},
        {{"--replay", "{}/run.rec", "--speed", "1e-3"},
         app::Mode::Window,
         [](const app::Options& o) { EXPECT_EQ(o.speed, 1e-3); }},
        {{"--headless", "--monkey", "--seed", "4", "--game-hours", "1000", "--monkey-fault", "crash",
          "--report-dir", "{}/r"},
         app::Mode::Monkey,
         [](const app::Options& o) {
             EXPECT_EQ(o.seed, 4u);
             EXPECT_EQ(o.gameHours, 1000);
             EXPECT_EQ(o.fault, monkey::Fault::Crash);
             EXPECT_NE(o.reportDir.find("/r"), std::string::npos);
         }},
        {{"--headless", "--monkey", "--game-hours", "1e-4"},
         app::Mode::Monkey,
         [](const app::Options& o) { EXPECT_EQ(o.gameHours, 1e-4); }},
        {{"--describe", "--headless"}, app::Mode::Describe, [](const app::Options&) {}},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& word : c.line) shown += " " + word;
        auto parsed = parse(c.line);
        auto* options = std::get_if<app::Options>(&parsed);
        // The variant has two alternatives, so a result that is not Options must be an Exit, and
        // the std::get below cannot throw.
        if (!options) {
            ADD_FAILURE() << shown << ": refused: " << std::get<app::Exit>(parsed).err;
            continue;
        }
        EXPECT_EQ(options->mode, c.mode) << shown;
        // Adds the line to any failure raised inside the row's check, which does not know which
        // row it belongs to. It lasts until the end of this iteration.
        SCOPED_TRACE(shown);
        c.check(*options);
    }
}

TEST_F(OptionsTest, HelpAndVersionAreSaidOnStandardOutputWithExitZero) {
    // std::get throws if the line was taken as a run, and GoogleTest reports that as a failure of
    // this test.
    auto help = std::get<app::Exit>(parse({"--help"}));
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--report-dir"), std::string::npos);
    auto version = std::get<app::Exit>(parse({"--version"}));
    EXPECT_EQ(version.code, 0);
    // Compares the whole output, including the final newline, so any extra text fails.
    EXPECT_EQ(version.out, "seven-pieces " + std::string(engine::buildVersion()) + " (commit " +
                               std::string(engine::buildCommit()) + ")\n");
}

}  // namespace
