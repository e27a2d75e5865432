// Fuzz target: a replay file of arbitrary bytes is read as `--replay` reads it. A text that is not
// a recording must come back as an error naming a line within the text; one that reads must
// write back to a text that reads again as the very same recording (every header field, store
// entry and input, floats to the bit), and that second text must write back unchanged.
// Each input is read twice: as it is, and with the check sum of its end line made to match its
// lines. Without the second, almost every change the fuzzer makes to a seed is refused by the
// check sum, and the readers of the lines and the write back would see little but the seeds.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "engine/replay/recording.h"

namespace {

// The game's version that made the seed recordings. A recording of another build reads all the
// same (with a note), so any version reaches the rest of the reader.
constexpr std::string_view kVersion = "0.1.0";

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "replay_fuzz: %s\n", what);
    std::abort();
}

bool sameFloat(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

/// Same recording, leaving out where the lines stood in the file (comments and blank lines are
/// not written back, so the line numbers may move).
bool same(const engine::Recording& a, const engine::Recording& b) {
    if (a.version != b.version || a.commit != b.commit || a.otherBuild != b.otherBuild || a.seed != b.seed ||
        a.stepsPerSecond != b.stepsPerSecond || a.store != b.store || a.frames != b.frames ||
        a.hash != b.hash || a.inputs.size() != b.inputs.size())
        return false;
    for (size_t i = 0; i < a.inputs.size(); ++i) {
        const engine::RecordedInput& x = a.inputs[i];
        const engine::RecordedInput& y = b.inputs[i];
        if (x.kind != y.kind || x.frame != y.frame) return false;
        switch (x.kind) {
            case engine::RecordedInput::Kind::Pointer:
                if (!sameFloat(x.pointer.x, y.pointer.x) || !sameFloat(x.pointer.y, y.pointer.y) ||
                    x.pointer.down != y.pointer.down || x.pointer.moved != y.pointer.moved)
                    return false;
                break;
            case engine::RecordedInput::Kind::Key:
                if (x.key.key != y.key.key || x.key.down != y.key.down) return false;
                break;
            case engine::RecordedInput::Kind::Press:
                if (x.object != y.object || x.name != y.name || x.value.has_value() != y.value.has_value() ||
                    (x.value && !sameFloat(*x.value, *y.value)))
                    return false;
                break;
            case engine::RecordedInput::Kind::Scenario:
                if (x.line != y.line) return false;
                break;
        }
    }
    return true;
}

bool comment(std::string_view line) {
    size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

bool endLine(std::string_view line) {
    size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line.substr(first, 3) == "end" &&
           (line.size() == first + 3 || line[first + 3] == ' ' || line[first + 3] == '\t');
}

/// The text with the last word of its first end line replaced by the check sum of the lines
/// before it, counted as the reader counts them (FNV-1a over each line and its newline: the
/// first line always, then every line but blank ones and comments, a CR before the newline
/// left out). Empty when the text has no end line after its first line.
std::string withMatchingSum(std::string_view text) {
    uint32_t h = 2166136261u;
    auto add = [&](std::string_view line) {
        for (unsigned char c : line) h = (h ^ c) * 16777619u;
        h = (h ^ '\n') * 16777619u;
    };
    size_t at = 0;
    for (int number = 1; at < text.size(); ++number) {
        size_t nl = text.find('\n', at);
        size_t stop = nl == std::string_view::npos ? text.size() : nl;
        std::string_view line = text.substr(at, stop - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (number > 1 && endLine(line)) {
            size_t last = line.find_last_not_of(" \t");
            size_t word = line.find_last_of(" \t", last);
            word = word == std::string_view::npos ? 0 : word + 1;
            char sum[16];
            std::snprintf(sum, sizeof sum, "%08x", static_cast<unsigned>(h));
            return std::string(text.substr(0, at + word)) + sum + std::string(text.substr(at + last + 1));
        }
        if (number == 1 || !comment(line)) add(line);
        at = nl == std::string_view::npos ? text.size() : nl + 1;
    }
    return {};
}

int lineCount(std::string_view text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines + (text.empty() || text.back() != '\n' ? 1 : 0);
}

void check(std::string_view text) {
    auto read = engine::readRecording(text, kVersion);
    if (const auto* error = std::get_if<engine::RecordingError>(&read)) {
        if (error->line < 1 || error->line > lineCount(text)) fail("the error names a line outside the file");
        if (error->message.empty()) fail("the error says nothing");
        return;
    }
    const engine::Recording& first = std::get<engine::Recording>(read);
    const std::string written = engine::writeRecording(first);
    auto again = engine::readRecording(written, kVersion);
    if (std::holds_alternative<engine::RecordingError>(again)) {
        const auto& e = std::get<engine::RecordingError>(again);
        std::fprintf(stderr, "line %d: %s\n", e.line, e.message.c_str());
        fail("a recording it read does not read back once written");
    }
    const engine::Recording& second = std::get<engine::Recording>(again);
    if (!same(first, second)) fail("a recording written and read back differs from the one read");
    if (engine::writeRecording(second) != written) fail("a recording read back writes a different text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text);
    const std::string summed = withMatchingSum(text);
    if (!summed.empty() && summed != text) check(summed);
    return 0;
}
