// The recording file: what is written reads back as the same inputs, what a player's mail or
// editor may do to it (line ends, comments) is harmless, and every other change is refused at
// its line.
#include "engine/replay/recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr const char* kVersion = "1.2.3";
constexpr const char* kCommit = "abc1234-dirty";

// Most tests below rest on this one recording and name its lines by number, so adding, removing or
// moving an entry shifts the numbers they expect. The last three inputs must stay the two keys and
// the pointer after them, because olderFormat() cuts off exactly three.
Recording sample() {
    Recording r;
    r.version = kVersion;
    r.commit = kCommit;
    r.seed = 18446744073709551615ull;  // the largest seed
    r.stepsPerSecond = 120;
    // Keys and names with what a word cannot hold: a space, a percent sign, bytes above ASCII, nothing.
    r.store = {{"dv_lbig", 1}, {"a key", -2147483647 - 1}, {"100%", 2147483647}, {"caf\xc3\xa9", 0}};
    r.pointer(1, {878.673645f, 459.832336f, true});
    // The x is the largest float below 1280, about 1279.99988, and the y is far below one pixel.
    // Either would come back changed if coordinates were written with too few digits.
    r.pointer(2, {std::nextafter(1280.0f, 0.0f), 1e-7f, false});
    r.press(2, 766, "btnNewGame", std::nullopt);
    r.press(2, 12, "slider Music", 0.1f);
    r.press(9, 0, "", std::nullopt);
    // The # stands inside a scenario line, where it must be read as part of the input and not as
    // the start of a comment.
    r.scenarioLine(9, "set player.name \"a # b\"");
    r.scenarioLine(9, "walk-to player.Standpoints[1]");
    // A frame's keys come before its pointer event; a key's name may hold a space.
    r.key(10, {"Left", true});
    r.key(10, {"Right Shift", false});
    r.pointer(10, {5, 6, true});
    // The run is much longer than its last input at frame 10: a recording may end at any frame
    // from its last input on.
    r.frames = 31780;
    r.hash = 4294967295u;
    return r;
}

TEST(Recording, ReadsBackWhatIsWritten) {
    Recording r = sample();
    auto read = readRecording(writeRecording(r), kVersion, kCommit);
    // The text after << is evaluated only when the assertion fails. That matters here, because
    // std::get would throw if the result held a recording and not an error.
    ASSERT_TRUE(std::holds_alternative<Recording>(read)) << std::get<RecordingError>(read).message;
    const Recording& back = std::get<Recording>(read);
    EXPECT_EQ(back.version, r.version);
    EXPECT_EQ(back.commit, r.commit);
    EXPECT_EQ(back.otherBuild, "") << "made by this very build";
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.stepsPerSecond, r.stepsPerSecond);
    EXPECT_EQ(back.store, r.store);
    EXPECT_EQ(back.frames, r.frames);
    EXPECT_EQ(back.hash, r.hash);
    ASSERT_EQ(back.inputs.size(), r.inputs.size());
    for (size_t i = 0; i < r.inputs.size(); ++i) {
        const RecordedInput &a = r.inputs[i], &b = back.inputs[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(b.kind, a.kind);
        EXPECT_EQ(b.frame, a.frame);
        // Exactly the same floats: a window's pointer lands between pixels.
        EXPECT_EQ(b.pointer.x, a.pointer.x);
        EXPECT_EQ(b.pointer.y, a.pointer.y);
        EXPECT_EQ(b.pointer.down, a.pointer.down);
        EXPECT_EQ(b.pointer.moved, a.pointer.moved);
        EXPECT_EQ(b.key.key, a.key.key);
        EXPECT_EQ(b.key.down, a.key.down);
        EXPECT_EQ(b.object, a.object);
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.value, a.value);
        EXPECT_EQ(b.line, a.line);
        EXPECT_EQ(b.sourceLine,
                  int(i) + 10);  // after 5 header lines (a comment among them) and 4 store lines
    }
}

TEST(Recording, ADragReadsBackAsItsPressMovesAndRelease) {
    Recording r;
    r.version = kVersion;
    r.pointer(1, {500, 380, true});
    r.pointer(2, {612.5f, 380, true, true});
    r.pointer(3, {0, 719, true, true});
    r.pointer(4, {0, 719, false});
    r.frames = 4;
    const std::string text = writeRecording(r);
    // An event with both down and moved set is written as "move", and the reader has to turn that
    // one word back into both flags. A press and a release leave moved unset.
    EXPECT_NE(text.find("\n2 pointer move 612.5 380\n"), std::string::npos) << text;
    auto read = readRecording(text, kVersion);
    ASSERT_TRUE(std::holds_alternative<Recording>(read)) << std::get<RecordingError>(read).message;
    const Recording& back = std::get<Recording>(read);
    ASSERT_EQ(back.inputs.size(), 4u);
    const bool down[] = {true, true, true, false}, moved[] = {false, true, true, false};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(back.inputs[i].pointer.down, down[i]) << i;
        EXPECT_EQ(back.inputs[i].pointer.moved, moved[i]) << i;
        EXPECT_EQ(back.inputs[i].pointer.x, r.inputs[i].pointer.x) << i;
    }
}

TEST(Recording, LineEndsAndCommentsMayChange) {
    std::string text = writeRecording(sample()), changed;
    for (char c : text) {
        // Each line end becomes a carriage return and line feed, followed by a comment and an
        // empty line. The check sum on the end line is left as it was written, so reading succeeds
        // only if none of these additions count towards it.
        if (c == '\n')
            changed += "\r\n# a note of the player's\r\n\r\n";
        else
            changed += c;
    }
    auto read = readRecording(changed, kVersion, kCommit);
    EXPECT_TRUE(std::holds_alternative<Recording>(read)) << std::get<RecordingError>(read).message;
}

/// The sample's text with its `line`-th line (1-based) replaced.
std::string withLine(int line, const std::string& text) {
    std::string all = writeRecording(sample()), out;
    int n = 1;
    size_t at = 0;
    // The loop relies on a line feed after each line, the last one included. Without it find()
    // would return npos, and at would wrap round to 0 and start the text again.
    while (at < all.size()) {
        size_t nl = all.find('\n', at);
        out += n++ == line ? text : all.substr(at, nl - at);
        out += '\n';
        at = nl + 1;
    }
    return out;
}

// Each case spoils one line of a good recording and leaves the check sum as it was, so the reader
// must refuse the line itself before it gets to the sum. Several values lie just past a limit:
// 18446744073709551616 is one more than the largest seed, 2147483648 one more than the largest
// store value, and 4294967296 one more than the largest hash.
TEST(Recording, RefusesAtTheLine) {
    // Lines of the sample: 1 format, 2 comment, 3 version, 4 seed, 5 steps, 6-9 store,
    // 10 the pointer down of frame 1, 11 its release at frame 2, 12 and 13 presses after frame 2,
    // 14-16 frame 9, 17 and 18 the keys of frame 10, 19 its pointer down, 20 the end.
    struct Case {
        const char* what;
        int line;
        std::string replacement;
        int errorLine;
        const char* message;
    } cases[] = {
        {"seed out of range", 4, "seed 18446744073709551616", 4,
         "expected a seed from 0 to 18446744073709551615"},
        {"signed seed", 4, "seed -1", 4, "expected a seed"},
        {"too few steps", 5, "steps 9", 5, "expected steps per second from 10 to 1000"},
        {"header out of order", 4, "steps 60", 4, "expected the 'seed' line, found 'steps'"},
        {"a store value too large", 6, "store dv_lbig 2147483648", 6, "expected a store value"},
        {"a store key twice", 7, "store dv_lbig 3", 7, "the store key 'dv_lbig' is given twice"},
        {"a broken escape", 8, "store 100%2 1", 8,
         "a name with a '%' not followed by two hexadecimal digits"},
        {"a store line among inputs", 12, "store late 1", 12,
         "the store's lines come before the first input"},
        {"frames going back", 12, "1 press 766 btnNewGame", 12, "frame 1 comes after frame 2"},
        {"a pointer at frame 0", 10, "0 pointer down 1 1", 10, "its frame is 1 or more"},
        {"two pointer events in a frame", 11, "1 pointer up 1 1", 11, "a frame takes one pointer event"},
        {"a pointer after a press of its frame", 13, "2 pointer down 1 1", 13,
         "a frame takes one pointer event"},
        {"neither down, up nor move", 10, "1 pointer held 1 1", 10,
         "expected down, up or move, found 'held'"},
        {"a point that is not a number", 10, "1 pointer down nan 1", 10,
         "expected x (a finite number), found 'nan'"},
        {"a press without its name", 12, "2 press 766", 12, "expected FRAME press INDEX NAME [VALUE]"},
        {"a scenario input without its line", 14, "9 scenario  ", 14, "expected FRAME scenario LINE"},
        {"a scenario line of bad form", 14, "9 scenario set store.dv_lbig 1.5", 14,
         "a store value is a whole number"},
        {"a scenario line that runs frames", 14, "9 scenario wait-until scene == 1", 14,
         "a 'wait-until' line changes nothing a replay repeats"},
        {"a frame that is no number", 14, "nine press 0 x", 14, "expected a frame"},
        {"a raw control byte", 14, "9 press 0 \x1b[2J", 14, "a raw control byte 0x1b at column 11"},
        {"a key at frame 0", 10, "0 key down Left", 10,
         "a key event is taken by a frame, so its frame is 1 or more"},
        {"a key after the pointer of its frame", 12, "2 key down Left", 12, "a frame takes its keys first"},
        {"a key after a press of its frame", 15, "9 key up Left", 15, "a frame takes its keys first"},
        {"a key neither down nor up", 17, "10 key held Left", 17, "expected down or up, found 'held'"},
        {"a key without its name", 17, "10 key down", 17, "expected FRAME key down|up NAME"},
        {"a version line without its commit", 3, "version 1.2.3", 3, "expected version VERSION COMMIT"},
        {"an older format's version line with a commit", 1, "seven-pieces recording 2", 3,
         "expected version VERSION"},
        {"a later format", 1, "seven-pieces recording 4", 1,
         "a recording of format '4'; this build reads formats 1 to 3"},
        {"a sum of the wrong size", 20, "end frame 31780 hash 4294967295 sum abc", 20,
         "a check sum of 8 hexadecimal digits"},
        {"a hash too large", 20, "end frame 31780 hash 4294967296 sum 00000000", 20, "expected a state hash"},
        {"the end before the last input", 20, "end frame 8 hash 0 sum 00000000", 20,
         "the run ends at frame 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto read = readRecording(withLine(c.line, c.replacement), kVersion, kCommit);
        ASSERT_TRUE(std::holds_alternative<RecordingError>(read));
        const auto& e = std::get<RecordingError>(read);
        EXPECT_EQ(e.line, c.errorLine);
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
        // The message may be printed on a terminal, where a raw escape byte could start a control
        // sequence, so the byte must be named in digits and not copied.
        EXPECT_EQ(e.message.find('\x1b'), std::string::npos) << "a control byte echoed";
    }
}

/// The sample as a build of an older format wrote it: its first line, a version line without the
/// commit, and (format 1) no key lines unless `keepKeys`; its check sum made again.
std::string olderFormat(int format, bool keepKeys) {
    Recording r = sample();
    // The two key events and the pointer event after them are the last three inputs, so shortening
    // the list removes the key lines without moving the ones before.
    if (format < 2 && !keepKeys) r.inputs.resize(r.inputs.size() - 3);
    std::string text = writeRecording(r);
    EXPECT_EQ(text.rfind("seven-pieces recording 3\n", 0), 0u);
    text.replace(0, text.find('\n'), "seven-pieces recording " + std::to_string(format));
    const std::string commit = std::string(" ") + kCommit + "\n";
    text.replace(text.find(commit), commit.size(), "\n");
    // This is the 32-bit FNV-1a hash: each byte is combined by exclusive or and the result
    // multiplied, wrapping at 32 bits. It covers the line feeds, but not comment lines or the end
    // line. It has to be made again because the first line and the version line have changed.
    uint32_t sum = 2166136261u;
    size_t at = 0, end = text.rfind("end frame");
    while (at < end) {
        size_t nl = text.find('\n', at);
        if (text[at] != '#')
            for (size_t i = at; i <= nl; ++i) sum = (sum ^ static_cast<unsigned char>(text[i])) * 16777619u;
        at = nl + 1;
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(sum));
    // The text ends with eight hexadecimal digits and a line feed, so the sum begins nine
    // characters from the end. The %08x format keeps leading zeros and so the width.
    text.replace(text.size() - 9, 8, hex);
    return text;
}

TEST(Recording, OlderFormatsStillReadAndSayTheyNameNoCommit) {
    for (int format : {1, 2}) {
        SCOPED_TRACE(format);
        auto read = readRecording(olderFormat(format, false), kVersion, kCommit);
        ASSERT_TRUE(std::holds_alternative<Recording>(read)) << std::get<RecordingError>(read).message;
        const Recording& r = std::get<Recording>(read);
        EXPECT_EQ(r.inputs.size(), sample().inputs.size() - (format < 2 ? 3 : 0));
        // The commit stays empty although the reader was given its own: it tells what the file
        // says, not what the reading build is.
        EXPECT_EQ(r.commit, "");
        EXPECT_EQ(r.versionLine, 3);
        EXPECT_NE(r.otherBuild.find("older than recordings that name their commit"), std::string::npos)
            << r.otherBuild;
    }
    // Format 1 recorded no keys: a key line there is not one of its lines.
    auto keys = readRecording(olderFormat(1, true), kVersion, kCommit);
    ASSERT_TRUE(std::holds_alternative<RecordingError>(keys));
    // The keys were kept this time, so the lines stand where they do in the sample and the first
    // key line is the 17th.
    EXPECT_EQ(std::get<RecordingError>(keys).line, 17);
    EXPECT_NE(std::get<RecordingError>(keys).message.find("a key line in a recording of format 1"),
              std::string::npos);
}

TEST(Recording, OneOfAnotherBuildReadsAndSaysWhichBuildsDiffer) {
    struct Case {
        const char* what;
        const char* version;  // of the build reading it
        const char* commit;
        // A different build is no reason to refuse a recording. It is read in full, and otherBuild
        // carries the words for the player, each of which must appear somewhere in it.
        std::vector<std::string> said;  // empty: nothing to say
    } cases[] = {
        {"the same build", kVersion, kCommit, {}},
        {"another version",
         "1.3.0",
         kCommit,
         {"made by version '1.2.3' (commit 'abc1234-dirty')", "this is version '1.3.0'"}},
        {"another commit",
         kVersion,
         "def5678",
         {"(commit 'abc1234-dirty')", "(commit 'def5678')", "tried all the same"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto read = readRecording(writeRecording(sample()), c.version, c.commit);
        ASSERT_TRUE(std::holds_alternative<Recording>(read)) << std::get<RecordingError>(read).message;
        const Recording& r = std::get<Recording>(read);
        if (c.said.empty()) {
            EXPECT_EQ(r.otherBuild, "");
        }
        for (const std::string& words : c.said)
            EXPECT_NE(r.otherBuild.find(words), std::string::npos) << r.otherBuild;
        EXPECT_EQ(r.inputs.size(), sample().inputs.size());
    }
}

TEST(Recording, RefusesWhatFollowsTheEndAndAnEmptyFile) {
    auto after = readRecording(writeRecording(sample()) + "# fine\n10 press 0 x\n", kVersion, kCommit);
    ASSERT_TRUE(std::holds_alternative<RecordingError>(after));
    EXPECT_EQ(std::get<RecordingError>(after).line, 22);
    EXPECT_NE(std::get<RecordingError>(after).message.find("nothing but comments may follow"),
              std::string::npos);

    auto empty = readRecording("", kVersion);
    ASSERT_TRUE(std::holds_alternative<RecordingError>(empty));
    EXPECT_EQ(std::get<RecordingError>(empty).line, 1);
}

}  // namespace
}  // namespace engine
