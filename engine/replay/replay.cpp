/*
 * Captures a run's starting state and inputs, and later feeds them to an engine to check that it
 * ends on the same frame and state hash. Recording goes through startRecording, the run itself,
 * finishRecording and saveRecording; playback goes through loadRecording, restoreStore and then
 * replay, which drives ReplayRun until step() says false and leaves the verdict to finish(). An
 * input that no longer fits the game throws WentAnotherWay, which step() turns into a stored
 * message for finish() to report in place of the end comparison.
 */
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
    // Attached last, so that the header is complete and old inputs are gone before the engine can
    // add one. The engine gets the address, so `recording` must stay in place until
    // finishRecording detaches it.
    engine.setRecording(&recording);
}

void finishRecording(Engine& engine, Recording& recording) {
    engine.setRecording(nullptr);
    recording.frames = engine.clock().frame;
    // Zero stands for a run that ended without a scene; ReplayRun::finish applies the same rule,
    // so the two still compare equal.
    recording.hash = engine.scene() ? stateHash(*engine.scene()) : 0;
}

bool saveRecording(const Recording& recording, const std::string& file, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out << writeRecording(recording);
    // Closing flushes what is still buffered, so a late write failure shows in the test below
    // instead of being lost in the destructor.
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
    // The loop below only sets keys, so one left from before would survive beside the recorded
    // ones and could change what the replay does.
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
            // The object is found by its place in the scene's list: with 5 objects, 0 to 4 are
            // accepted and 5 is refused.
            if (in.object >= objs.size())
                throw WentAnotherWay{in.sourceLine, "the scene has no object " + std::to_string(in.object) +
                                                        " (it has " + std::to_string(objs.size()) + ")"};
            GameObject& o = *objs[in.object];
            // A place in the list can hold a different object once the scene has changed, so the
            // name must agree too before anything is tapped.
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

ReplayRun::ReplayRun(Engine& engine, const ScenarioHooks& hooks, const Recording& recording, std::string file)
    : engine_(engine),
      hooks_(hooks),
      recording_(recording),
      file_(std::move(file)),
      frame_(engine.clock().frame),
      started_(std::chrono::steady_clock::now()) {}

// With frame_ at 10, one call repeats the presses and scenario lines stamped 10, then the keys and
// the pointer event stamped 11, runs the frame and leaves frame_ at 11. Presses stamped 11 wait
// for the next call.
bool ReplayRun::step() {
    if (done_) return false;
    const auto& inputs = recording_.inputs;
    try {
        // The reader has put the inputs in frame order, each frame's keys first, then its pointer
        // event: those are taken inside that frame, the rest came after it.
        auto takenBy = [&](int64_t frame, RecordedInput::Kind kind) {
            return next_ < inputs.size() && inputs[next_].frame == frame && inputs[next_].kind == kind;
        };
        for (; next_ < inputs.size() && inputs[next_].frame == frame_ &&
               inputs[next_].kind != RecordedInput::Kind::Pointer &&
               inputs[next_].kind != RecordedInput::Kind::Key;
             ++next_)
            repeat(engine_, hooks_, inputs[next_]);
        // Tested after the loop above, because inputs that came after the last frame still count
        // towards the final hash. With 3 recorded frames, the call that finds frame_ at 3 repeats
        // the presses stamped 3 and then ends without running a frame.
        if (frame_ >= recording_.frames) {
            done_ = true;
            return false;
        }
        while (takenBy(frame_ + 1, RecordedInput::Kind::Key)) repeat(engine_, hooks_, inputs[next_++]);
        if (takenBy(frame_ + 1, RecordedInput::Kind::Pointer)) repeat(engine_, hooks_, inputs[next_++]);
        engine_.runFrame();
        ++frame_;
        return true;
    } catch (const WentAnotherWay& w) {
        wentAnotherWay_ =
            printable(file_ + ":" + std::to_string(w.line) + ": the replay went another way: " + w.what);
        // Makes later calls return false at once, so no further input or frame is played on a game
        // that has left the recorded course.
        done_ = true;
        return false;
    }
}

int ReplayRun::finish(std::ostream& out, std::ostream& err) {
    // Returns before anything goes to `out`, so a replay that broke off prints no frame or hash.
    if (!wentAnotherWay_.empty()) {
        err << wentAnotherWay_ << "\n";
        return 1;
    }
    // What `print frame` and `print hash` would print, through the very same paths.
    std::string frame = resolvePath(engine_, hooks_, "frame")->get().show();
    std::string hash = resolvePath(engine_, hooks_, "hash")->get().show();
    out << "frame = " << frame << "\n"
        << "hash = " << hash << "\n";
    // The comparison uses the number itself; the text above is only for printing.
    uint32_t now = engine_.scene() ? stateHash(*engine_.scene()) : 0;
    if (engine_.clock().frame != recording_.frames || now != recording_.hash) {
        err << file_ << ":" << recording_.endLine << ": the replay ended at frame " << frame << " with hash "
            << hash << "; the recorded run ended at frame " << recording_.frames << " with hash "
            << recording_.hash << "\n";
        return 1;
    }
    // Counted from the construction of the ReplayRun, so time a driver spends between its steps is
    // included.
    auto wall =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    // Three numbers of at most 20 characters and 41 characters of fixed text make 101, so the line
    // fits with its terminator.
    char buf[128];
    std::snprintf(buf, sizeof buf, "replay passed: %zu inputs, %lld frames, %lld ms wall",
                  recording_.inputs.size(), static_cast<long long>(recording_.frames),
                  static_cast<long long>(wall.count()));
    out << buf << "\n";
    return 0;
}

void sayOtherBuild(const Recording& recording, const std::string& file, std::ostream& err) {
    if (!recording.otherBuild.empty())
        err << printable(file + ":" + std::to_string(recording.versionLine) + ": " + recording.otherBuild)
            << "\n";
}

int replay(Engine& engine, const ScenarioHooks& hooks, const Recording& recording, const std::string& file,
           std::ostream& out, std::ostream& err) {
    // Another build may have changed what the inputs do: said before anything is played, so that a
    // replay that goes another way is read with that in mind.
    sayOtherBuild(recording, file, err);
    ReplayRun run(engine, hooks, recording, file);
    // The body is empty because step() does the work; its false does not tell the end of the
    // recording from a break, which finish() sorts out.
    while (run.step()) {
    }
    return run.finish(out, err);
}

}  // namespace engine
