#include "engine/replay/replay.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/internal/engine.h"
#include "engine/internal/state.h"
#include "engine/internal/text_file.h"
#include "engine/scenario/scenario.h"

namespace engine {

void startRecording(Engine& engine, Recording& recording, std::string version, uint64_t seed) {
    recording.version = std::move(version);
    recording.commit = std::string(buildCommit());
    recording.seed = seed;
    recording.stepsPerSecond = engine.clock().stepsPerSecond;
    // The saved story the run starts from decides what Continue and every save point do.
    recording.store.clear();
    Store& store = engine.store();
    for (const std::string& key : store.keys()) recording.store.emplace_back(key, store.get(key));
    recording.inputs.clear();
    engine.setRecording(&recording);
}

void finishRecording(Engine& engine, Recording& recording) {
    engine.setRecording(nullptr);
    recording.frames = engine.clock().frame;
    recording.hash = engine.scene() ? stateHash(*engine.scene()) : 0;
}

bool saveRecording(const Recording& recording, const std::string& file, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out << writeRecording(recording);
    if (out) out.close();
    if (!out) {
        error = file + ": the recording cannot be written";
        return false;
    }
    return true;
}

std::optional<Recording> loadRecording(const std::string& file, std::string_view version,
                                       std::string& error) {
    std::string text, why;
    if (!readWholeFile(file, kMostRecordingBytes, text, why)) {
        error = printable(file + ": the recording " + why);
        return std::nullopt;
    }
    auto read = readRecording(text, version);
    if (auto* bad = std::get_if<RecordingError>(&read)) {
        error = printable(file + ":" + std::to_string(bad->line) + ": " + bad->message);
        return std::nullopt;
    }
    return std::get<Recording>(std::move(read));
}

bool restoreStore(Engine& engine, const Recording& recording, std::string& error) {
    Store& store = engine.store();
    if (!store.keys().empty()) {
        error = "the store of a replay must start empty, and this one holds " +
                std::to_string(store.keys().size()) + " keys";
        return false;
    }
    StoreGroup group(store);
    for (const auto& [key, value] : recording.store) store.set(key, value);
    return true;
}

namespace {

/// An input the game as it now stands cannot take as it was recorded.
struct WentAnotherWay {
    int line;
    std::string what;
};

void repeat(Engine& engine, const ScenarioHooks& hooks, const RecordedInput& in) {
    switch (in.kind) {
        case RecordedInput::Kind::Pointer:
            engine.input().push(in.pointer);
            return;
        case RecordedInput::Kind::Key:
            engine.input().pushKey(in.key);
            return;
        case RecordedInput::Kind::Press: {
            const auto& objs = engine.scene()->objects();
            if (in.object >= objs.size())
                throw WentAnotherWay{in.sourceLine, "the scene has no object " + std::to_string(in.object) +
                                                        " (it has " + std::to_string(objs.size()) + ")"};
            GameObject& o = *objs[in.object];
            if (o.name() != in.name)
                throw WentAnotherWay{in.sourceLine, "object " + std::to_string(in.object) + " is \"" +
                                                        o.name() + "\", not \"" + in.name + "\""};
            engine.tapControl(o, in.value);
            return;
        }
        case RecordedInput::Kind::Scenario:
            try {
                repeatLine(engine, hooks, in.line);
            } catch (const ScenarioLookupError& e) {
                throw WentAnotherWay{in.sourceLine, e.what()};
            } catch (const ScenarioSyntaxError& e) {
                throw WentAnotherWay{in.sourceLine, e.what()};
            }
            return;
    }
}

}  // namespace

int replay(Engine& engine, const ScenarioHooks& hooks, const Recording& recording, const std::string& file,
           std::ostream& out, std::ostream& err) {
    // Another build may have changed what the inputs do: said before anything is played, so that a
    // replay that goes another way is read with that in mind.
    if (!recording.otherBuild.empty())
        err << printable(file + ":" + std::to_string(recording.versionLine) + ": " + recording.otherBuild)
            << "\n";
    auto wallStart = std::chrono::steady_clock::now();
    const auto& inputs = recording.inputs;
    size_t next = 0;
    try {
        // The reader has put the inputs in frame order, each frame's keys first, then its pointer
        // event: those are taken inside that frame, the rest came after it.
        auto takenBy = [&](int64_t frame, RecordedInput::Kind kind) {
            return next < inputs.size() && inputs[next].frame == frame && inputs[next].kind == kind;
        };
        for (int64_t frame = engine.clock().frame;; ++frame) {
            for (; next < inputs.size() && inputs[next].frame == frame &&
                   inputs[next].kind != RecordedInput::Kind::Pointer &&
                   inputs[next].kind != RecordedInput::Kind::Key;
                 ++next)
                repeat(engine, hooks, inputs[next]);
            if (frame >= recording.frames) break;
            while (takenBy(frame + 1, RecordedInput::Kind::Key)) repeat(engine, hooks, inputs[next++]);
            if (takenBy(frame + 1, RecordedInput::Kind::Pointer)) repeat(engine, hooks, inputs[next++]);
            engine.runFrame();
        }
    } catch (const WentAnotherWay& w) {
        err << printable(file + ":" + std::to_string(w.line) + ": the replay went another way: " + w.what)
            << "\n";
        return 1;
    }
    // What `print frame` and `print hash` would print, through the very same paths.
    std::string frame = resolvePath(engine, hooks, "frame")->get().show();
    std::string hash = resolvePath(engine, hooks, "hash")->get().show();
    out << "frame = " << frame << "\n"
        << "hash = " << hash << "\n";
    uint32_t now = engine.scene() ? stateHash(*engine.scene()) : 0;
    if (engine.clock().frame != recording.frames || now != recording.hash) {
        err << file << ":" << recording.endLine << ": the replay ended at frame " << frame << " with hash "
            << hash << "; the recorded run ended at frame " << recording.frames << " with hash "
            << recording.hash << "\n";
        return 1;
    }
    auto wall =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wallStart);
    char buf[128];
    std::snprintf(buf, sizeof buf, "replay passed: %zu inputs, %lld frames, %lld ms wall", inputs.size(),
                  static_cast<long long>(recording.frames), static_cast<long long>(wall.count()));
    out << buf << "\n";
    return 0;
}

}  // namespace engine
