/*
 * Turns the inputs of one run into a line-based text and back. The Recording methods append inputs
 * as they happen, writeRecording prints them under a header and closes with an end line, and
 * readRecording parses such a text line by line through a Reader. Both directions feed the counted
 * lines to the same check sum, so a change to what is counted must be made in both. Parsing
 * helpers throw Bad, which readRecording catches and returns as an error with the line number.
 */
#include "engine/internal/recording.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <utility>

#include "engine/internal/float_text.h"
#include "engine/sequence.h"

namespace engine {

// The four append methods do not check order; the reader does. Calls must come with frames that
// never decrease, and within one frame the keys first, then at most one pointer event, then
// presses and scenario lines, or the written file will not read back.
void Recording::pointer(int64_t frame, PointerEvent e) {
    RecordedInput in;
    in.kind = RecordedInput::Kind::Pointer;
    in.frame = frame;
    in.pointer = e;
    inputs.push_back(std::move(in));
}

void Recording::key(int64_t frame, KeyEvent e) {
    RecordedInput in;
    in.kind = RecordedInput::Kind::Key;
    in.frame = frame;
    in.key = std::move(e);
    inputs.push_back(std::move(in));
}

// A value left empty is left out of the written line, so the reader gives back an empty one rather
// than 0.
void Recording::press(int64_t frame, size_t object, std::string name, std::optional<float> value) {
    RecordedInput in;
    in.kind = RecordedInput::Kind::Press;
    in.frame = frame;
    in.object = object;
    in.name = std::move(name);
    in.value = value;
    inputs.push_back(std::move(in));
}

// The text is written as it stands, not encoded like a name, so it must be a single line.
void Recording::scenarioLine(int64_t frame, std::string line) {
    RecordedInput in;
    in.kind = RecordedInput::Kind::Scenario;
    in.frame = frame;
    in.line = std::move(line);
    inputs.push_back(std::move(in));
}

namespace {

// Two words; together with the format number they make a first line of exactly three, which
// readRecording relies on.
constexpr std::string_view kMagic = "seven-pieces recording";
/// The format this build writes. Format 2 added the key lines; format 3 the build's commit on the
/// version line. Older files are still read, so recordings made before keep replaying.
constexpr int kFormat = 3;
// readRecording accepts each format from this one up to kFormat, and the Reader branches on the
// number where the formats differ.
constexpr int kOldestFormat = 1;
/// The most frames a recording may span: frame × 10⁶ ticks must fit the game clock.
constexpr int64_t kMostFrames = std::numeric_limits<int64_t>::max() / kTicksPerSecond;
/// Steps per second a run may have (the range --fps takes).
constexpr int kFewestSteps = 10, kMostSteps = 1000;

// ---------------------------------------------------------------------------------------------
// The check sum: FNV-1a over every counted line, each followed by a newline.

struct Sum {
    uint32_t h = 2166136261u;
    // The newline is mixed in even though the line is passed without it, so moving a word from one
    // line to the next changes the sum. The multiplication wraps modulo 2^32, which unsigned
    // arithmetic defines.
    void add(std::string_view line) {
        for (unsigned char c : line) h = (h ^ c) * 16777619u;
        h = (h ^ '\n') * 16777619u;
    }
};

// ---------------------------------------------------------------------------------------------
// Names (store keys, object names) are one word each: a space, a control byte, a byte above
// ASCII or a percent sign is written as %XX, so any name survives the trip.

bool plainByte(unsigned char c) {
    // The percent sign is left out because it starts an escape; written bare, it would be misread
    // by decodeName.
    return c > 0x20 && c < 0x7f && c != '%';
}

// For example "a b" becomes "a%20b" and "50%" becomes "50%25". The result holds no space, so
// words() returns it whole.
std::string encodeName(std::string_view name) {
    std::string out;
    for (unsigned char c : name) {
        if (plainByte(c)) {
            out += char(c);
        } else {
            // Room for the percent sign, two digits and the terminating zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    // An empty name still needs a word of its own.
    return out.empty() ? "%00" : out;
}

std::string decimal(float v) {
    return shortestText(v);  // the shortest text that reads back as v
}

/// A line that is not what a recording holds.
struct Bad {
    std::string message;
};

/// A word as it is quoted in a message: control bytes never echoed, long words shortened.
std::string shown(std::string_view word) {
    std::string out = "'";
    for (size_t i = 0; i < word.size() && i < 40; ++i)
        out += plainByte(word[i]) || word[i] == '%' ? word[i] : '?';
    if (word.size() > 40) out += "...";
    return out + "'";
}

// Undoes encodeName. It also accepts escapes the writer would not produce, such as "%61" for "a",
// so names must be compared after decoding.
std::string decodeName(std::string_view word) {
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out += word[i];
            continue;
        }
        unsigned v = 0;
        // The length test keeps the two-digit window inside the word: in "a%2" the sign is at 1,
        // and 1 + 3 is more than the size 3, so the word is refused.
        auto r = i + 3 <= word.size() ? std::from_chars(word.data() + i + 1, word.data() + i + 3, v, 16)
                                      : std::from_chars_result{nullptr, std::errc::invalid_argument};
        // from_chars stops quietly at the first character that is not a digit, so "%2g" parses as
        // 2; only the end pointer shows that a digit is missing.
        if (r.ec != std::errc() || r.ptr != word.data() + i + 3)
            throw Bad{"a name with a '%' not followed by two hexadecimal digits: " + shown(word)};
        out += char(v);
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    // The counterpart of the "%00" that encodeName writes for an empty name.
    return out == std::string(1, '\0') ? std::string() : out;
}

/// Splits a line into words at spaces and tabs.
std::vector<std::string_view> words(std::string_view line) {
    // The words are views into the line, not copies. They stay valid only as long as its text
    // does, and inputLine uses their position to find where a scenario line's text starts.
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        size_t end = line.find_first_of(" \t", i);
        if (end == std::string_view::npos) end = line.size();
        out.push_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

/// A whole number from `least` to `most`, in decimal digits only.
template <class T>
T whole(std::string_view word, T least, T most, const char* what) {
    T v{};
    // A number too large for T comes back as an error rather than wrapped, and "12x" stops before
    // the x, so the end pointer is checked too. A minus sign parses only when T is signed: "-3" is
    // a fine store value, while a frame of "-3" parses and then fails the range.
    auto r = std::from_chars(word.data(), word.data() + word.size(), v);
    bool digits = !word.empty() && word[0] != '+';
    if (!digits || r.ec != std::errc() || r.ptr != word.data() + word.size() || std::cmp_less(v, least) ||
        std::cmp_greater(v, most))
        throw Bad{std::string("expected ") + what + " from " + std::to_string(least) + " to " +
                  std::to_string(most) + ", found " + shown(word)};
    return v;
}

float finite(std::string_view word, const char* what) {
    float v = 0;
    // The finiteness test refuses infinities and NaN even where the text itself reads as a float.
    if (!readFloat(word, v) || !std::isfinite(v))
        throw Bad{std::string("expected ") + what + " (a finite number), found " + shown(word)};
    return v;
}

// Counts include the keyword itself. Callers run this before indexing into the words, so the
// indexes that follow are in range.
void need(const std::vector<std::string_view>& w, size_t fewest, size_t most, const char* usage) {
    if (w.size() < fewest || w.size() > most) throw Bad{std::string("expected ") + usage};
}

/// The one-word header lines, in the order they must come.
enum class Header { Version, Seed, Steps, Body };

// Holds the state of one pass over a file: the header line due next, the recording built so far,
// the store keys seen and the running sum. readRecording picks the method for each line and adds
// the line to the sum once that method has accepted it.
struct Reader {
    std::string_view version, commit;  ///< the reader's build
    // Must be set before the first scenario line, since inputLine calls through it without a test.
    const ScenarioLineCheck* checkLine = nullptr;
    int format = kFormat;  ///< the file's, from its first line
    Recording rec;
    // Moves forward one step per accepted header line; at Body the header is complete and store,
    // input and end lines are taken.
    Header next = Header::Version;
    // Decoded keys, so "a" and "%61" count as the same key.
    std::set<std::string> keys;
    bool ended = false;
    Sum sum;

    void headerLine(const std::vector<std::string_view>& w) {
        static constexpr const char* kNames[] = {"version", "seed", "steps"};  // by Header
        // The index stays inside the three names because readRecording calls this only while next
        // is not Body.
        const char* expected = kNames[int(next)];
        if (w[0] != expected)
            throw Bad{std::string("expected the '") + expected + "' line, found " + shown(w[0])};
        switch (next) {
            case Header::Version:
                if (format >= 3)
                    need(w, 3, 3, "version VERSION COMMIT");
                else
                    need(w, 2, 2, "version VERSION");
                rec.version = std::string(w[1]);
                if (format >= 3) rec.commit = decodeName(w[2]);
                // A different build is a note in otherBuild, not an error, so the file still
                // loads. Before format 3 the commit stays empty and therefore differs from any
                // non-empty one.
                if (rec.version != version || rec.commit != commit) {
                    const std::string made =
                        rec.commit.empty() ? "made by version " + shown(w[1]) +
                                                 " of the game, by a build older than recordings that name "
                                                 "their commit"
                                           : "made by version " + shown(w[1]) + " (commit " +
                                                 shown(rec.commit) + ") of the game";
                    rec.otherBuild = made + "; this is version " + shown(version) + " (commit " +
                                     shown(commit) +
                                     "), so the replay may go another way; it is tried all the same";
                }
                break;
            case Header::Seed:
                need(w, 2, 2, "seed N");
                rec.seed = whole<uint64_t>(w[1], 0, std::numeric_limits<uint64_t>::max(), "a seed");
                break;
            case Header::Steps:
                need(w, 2, 2, "steps N");
                rec.stepsPerSecond = whole<int>(w[1], kFewestSteps, kMostSteps, "steps per second");
                break;
            case Header::Body:
                break;
        }
        // Reached only when the line was accepted, as each refusal throws first.
        next = Header(int(next) + 1);
    }

    void storeLine(const std::vector<std::string_view>& w) {
        need(w, 3, 3, "store KEY VALUE");
        // Any input already read closes the store section, so the store is complete before the
        // first input.
        if (!rec.inputs.empty()) throw Bad{"the store's lines come before the first input"};
        std::string key = decodeName(w[1]);
        if (!keys.insert(key).second) throw Bad{"the store key " + shown(w[1]) + " is given twice"};
        int v = whole<int>(w[2], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                           "a store value");
        rec.store.emplace_back(std::move(key), v);
    }

    /// FRAME KIND ...: the input, checked against the frame order of the ones before it.
    void inputLine(std::string_view line, const std::vector<std::string_view>& w, int lineNumber) {
        if (w.size() < 2) throw Bad{"expected FRAME pointer|key|press|scenario ..."};
        int64_t frame = whole<int64_t>(w[0], 0, kMostFrames, "a frame");
        // An equal frame is allowed, since several inputs may share one. With no input yet the
        // comparison is against 0, the lowest frame that parses.
        int64_t last = rec.inputs.empty() ? 0 : rec.inputs.back().frame;
        if (frame < last)
            throw Bad{"frame " + std::to_string(frame) + " comes after frame " + std::to_string(last) +
                      ": inputs are in the order the game received them"};
        RecordedInput in;
        in.frame = frame;
        in.sourceLine = lineNumber;
        if (w[1] == "pointer") {
            need(w, 5, 5, "FRAME pointer down|up|move X Y");
            if (w[2] != "down" && w[2] != "up" && w[2] != "move")
                throw Bad{"expected down, up or move, found " + shown(w[2])};
            // One pointer event per frame's input step: after that frame's keys, before what
            // follows the frame.
            if (frame == 0) throw Bad{"a pointer event is taken by a frame, so its frame is 1 or more"};
            // After "5 key down A" a pointer line for frame 5 passes; a second pointer line for
            // frame 5 finds a pointer as the last input and is refused, as it would be after a
            // press.
            if (!rec.inputs.empty() && frame == last && rec.inputs.back().kind != RecordedInput::Kind::Key)
                throw Bad{"a pointer event of frame " + std::to_string(frame) +
                          " after another input of that frame: a frame takes one pointer event, after its "
                          "keys only"};
            in.kind = RecordedInput::Kind::Pointer;
            // A move sets both down and moved, which is why writeRecording tests moved before
            // down.
            in.pointer = {finite(w[3], "x"), finite(w[4], "y"), w[2] != "up", w[2] == "move"};
        } else if (w[1] == "key") {
            if (format < 2) throw Bad{"a key line in a recording of format 1, which records no keys"};
            need(w, 4, 4, "FRAME key down|up NAME");
            if (w[2] != "down" && w[2] != "up") throw Bad{"expected down or up, found " + shown(w[2])};
            // Keys are taken first in a frame's input step: before its pointer event and before
            // what follows the frame.
            if (frame == 0) throw Bad{"a key event is taken by a frame, so its frame is 1 or more"};
            // Keys may follow keys of the same frame in any number; anything else last in that
            // frame closes it to further keys.
            if (!rec.inputs.empty() && frame == last && rec.inputs.back().kind != RecordedInput::Kind::Key)
                throw Bad{"a key event of frame " + std::to_string(frame) +
                          " after another kind of input of that frame: a frame takes its keys first"};
            in.kind = RecordedInput::Kind::Key;
            in.key = {decodeName(w[3]), w[2] == "down"};
        } else if (w[1] == "press") {
            need(w, 4, 5, "FRAME press INDEX NAME [VALUE]");
            in.kind = RecordedInput::Kind::Press;
            in.object = whole<size_t>(w[2], 0, std::numeric_limits<uint32_t>::max(), "an object index");
            in.name = decodeName(w[3]);
            // Without a fifth word the value stays empty, which keeps a plain press apart from a
            // slider set to 0.
            if (w.size() == 5) in.value = finite(w[4], "a slider value");
        } else if (w[1] == "scenario") {
            if (w.size() < 3) throw Bad{"expected FRAME scenario LINE"};
            in.kind = RecordedInput::Kind::Scenario;
            // The rest of the line, as the scenario runner reads it (quotes and all).
            size_t at = line.find_first_not_of(" \t", size_t(w[1].data() + w[1].size() - line.data()));
            in.line = std::string(line.substr(at));
            // An empty answer means the line is accepted; otherwise the answer is the reason and
            // goes into the message.
            if (std::string why = (*checkLine)(in.line); !why.empty())
                throw Bad{"a scenario line that cannot be repeated: " + why};
        } else {
            throw Bad{"unknown kind of input " + shown(w[1]) + " (expected pointer, key, press or scenario)"};
        }
        rec.inputs.push_back(std::move(in));
    }

    // The fixed words sit at odd positions and the values at even ones. The sum is compared last,
    // so a malformed or inconsistent end line gets its own more exact message.
    void endLine(const std::vector<std::string_view>& w) {
        need(w, 7, 7, "end frame N hash H sum S");
        if (w[1] != "frame" || w[3] != "hash" || w[5] != "sum")
            throw Bad{"expected end frame N hash H sum S"};
        rec.frames = whole<int64_t>(w[2], 0, kMostFrames, "a frame");
        rec.hash = whole<uint32_t>(w[4], 0, std::numeric_limits<uint32_t>::max(), "a state hash");
        // Checked before parsing because from_chars would also take fewer digits, and the parse
        // below reads eight characters. Eight hexadecimal digits fill 32 bits, so the value cannot
        // overflow.
        if (w[6].size() != 8) throw Bad{"expected a check sum of 8 hexadecimal digits, found " + shown(w[6])};
        uint32_t given = 0;
        auto r = std::from_chars(w[6].data(), w[6].data() + 8, given, 16);
        if (r.ec != std::errc() || r.ptr != w[6].data() + 8)
            throw Bad{"expected a check sum of 8 hexadecimal digits, found " + shown(w[6])};
        // An input on the final frame itself is allowed.
        if (!rec.inputs.empty() && rec.inputs.back().frame > rec.frames)
            throw Bad{"the run ends at frame " + std::to_string(rec.frames) +
                      ", before its last input (frame " + std::to_string(rec.inputs.back().frame) + ")"};
        // The Reader has not added the end line at this point, matching the writer, whose sum also
        // stops before it.
        if (given != sum.h)
            throw Bad{"the check sum does not match the lines above it: the file was changed or damaged"};
    }
};

/// The first raw control byte of a line (tabs apart), named by its code and never echoed.
void refuseControlBytes(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        // Made unsigned so that bytes of 0x80 and above are not negative, which would pass as
        // control bytes; text beyond ASCII goes through.
        auto c = static_cast<unsigned char>(line[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7f) {
            // Large enough for a column number of 20 digits.
            char buf[80];
            std::snprintf(buf, sizeof buf, "a raw control byte 0x%02x at column %zu (the line is not shown)",
                          c, i + 1);
            throw Bad{buf};
        }
    }
}

}  // namespace

// The order here is the one the Reader insists on: format, version, seed, steps, store, inputs,
// end.
std::string writeRecording(const Recording& r) {
    std::string out;
    Sum sum;
    // Counts and writes a line together; text appended to out directly is not counted.
    auto line = [&](const std::string& text) {
        sum.add(text);
        out += text;
        out += '\n';
    };
    line(std::string(kMagic) + " " + std::to_string(kFormat));
    // Bypasses the sum because the reader skips comments without counting them.
    out += "# Every input of one run of Seven Pieces, stamped with its frame: seven-pieces --replay FILE\n";
    line("version " + r.version + " " + encodeName(r.commit));
    line("seed " + std::to_string(r.seed));
    line("steps " + std::to_string(r.stepsPerSecond));
    for (const auto& [key, value] : r.store) line("store " + encodeName(key) + " " + std::to_string(value));
    for (const RecordedInput& in : r.inputs) {
        std::string text = std::to_string(in.frame);
        switch (in.kind) {
            case RecordedInput::Kind::Pointer:
                // Moved is tested first, since a move may have down set as well.
                text += std::string(" pointer ") +
                        (in.pointer.moved  ? "move "
                         : in.pointer.down ? "down "
                                           : "up ") +
                        decimal(in.pointer.x) + " " + decimal(in.pointer.y);
                break;
            case RecordedInput::Kind::Key:
                text += std::string(" key ") + (in.key.down ? "down " : "up ") + encodeName(in.key.key);
                break;
            case RecordedInput::Kind::Press:
                text += " press " + std::to_string(in.object) + " " + encodeName(in.name);
                if (in.value) text += " " + decimal(*in.value);
                break;
            case RecordedInput::Kind::Scenario:
                text += " scenario " + in.line;
                break;
        }
        line(text);
    }
    char end[96];
    // Runs after the last counted line, so the sum is final. It is padded to eight digits because
    // the reader requires exactly that many.
    std::snprintf(end, sizeof end, "end frame %lld hash %lu sum %08x", static_cast<long long>(r.frames),
                  static_cast<unsigned long>(r.hash), static_cast<unsigned>(sum.h));
    out += end;
    out += '\n';
    return out;
}

std::variant<Recording, RecordingError> readRecording(std::string_view text, std::string_view version,
                                                      std::string_view commit,
                                                      const ScenarioLineCheck& checkLine) {
    Reader reader;
    reader.version = version;
    reader.commit = commit;
    reader.checkLine = &checkLine;
    int lineNumber = 0;
    size_t at = 0;
    try {
        while (at < text.size()) {
            size_t nl = text.find('\n', at);
            // A last line without a newline is still read, and a newline at the very end does not
            // start another, empty line.
            std::string_view line =
                text.substr(at, nl == std::string_view::npos ? text.size() - at : nl - at);
            at = nl == std::string_view::npos ? text.size() : nl + 1;
            ++lineNumber;
            // Done before the sum and the control byte check, so a file converted to CRLF gives
            // the same sum. A carriage return elsewhere in the line is refused.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a file with CRLF line ends
            // Comes before comments are skipped, so they may not hold control bytes either.
            refuseControlBytes(line);
            auto w = words(line);
            if (lineNumber == 1) {
                std::string magic = std::string(kMagic) + " " + std::to_string(kFormat);
                // Tells a recording of an unknown format from some other file: "seven-pieces
                // recording 9" is recognised but matches no format, so the message names the
                // formats that can be read.
                bool ours = w.size() == 3 && std::string(w[0]) + " " + std::string(w[1]) == kMagic;
                int format = 0;
                for (int f = kOldestFormat; f <= kFormat; ++f)
                    if (ours && line == std::string(kMagic) + " " + std::to_string(f)) format = f;
                if (ours && format == 0)
                    throw Bad{"a recording of format " + shown(w[2]) + "; this build reads formats " +
                              std::to_string(kOldestFormat) + " to " + std::to_string(kFormat)};
                if (format == 0)
                    throw Bad{"not a recording of Seven Pieces: the first line is not '" + magic + "'"};
                reader.format = format;
                reader.sum.add(line);
                continue;
            }
            // Comes after the first-line branch, so a file cannot open with a comment or a blank
            // line. Comments may be edited later without breaking the sum.
            if (w.empty() || w[0][0] == '#') continue;  // blank lines and comments are not counted
            if (reader.ended) throw Bad{"nothing but comments may follow the end line"};
            if (reader.next != Header::Body) {
                if (reader.next == Header::Version) reader.rec.versionLine = lineNumber;
                reader.headerLine(w);
            } else if (w[0] == "store") {
                reader.storeLine(w);
            } else if (w[0] == "end") {
                reader.endLine(w);
                reader.rec.endLine = lineNumber;
                reader.ended = true;
                // Skips the addition below, because the end line carries the sum and is not part
                // of it.
                continue;
            } else {
                reader.inputLine(line, w, lineNumber);
            }
            reader.sum.add(line);
        }
    } catch (const Bad& b) {
        // The number is that of the line being read when the helper threw.
        return RecordingError{lineNumber, b.message};
    }
    // The loop counts at least one line for any non-empty text, so zero means there was nothing at
    // all.
    if (lineNumber == 0) return RecordingError{1, "an empty file, not a recording"};
    if (!reader.ended)
        return RecordingError{lineNumber, "the recording stops after line " + std::to_string(lineNumber) +
                                              " without its end line: the file was cut short"};
    // The move is spelled out because rec is a member, which a return statement would otherwise
    // copy with all its inputs.
    return std::move(reader.rec);
}

}  // namespace engine
