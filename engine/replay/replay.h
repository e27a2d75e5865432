// Making a recording of a run and playing one back, frame for frame, on a running engine.
// The file's form is in recording.h; docs/recording.md describes it for players and developers.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/hooks.h"
#include "engine/replay/recording.h"

namespace engine {

class Engine;

/// Starts recording every input `engine` receives, before its first scene loads: the header
/// holds `version`, this build's commit, `seed`, the engine's steps per second and the store as
/// it is now.
void startRecording(Engine& engine, Recording& recording, std::string version, uint64_t seed);
/// Stops recording: the frame and the state hash the run ends on.
void finishRecording(Engine& engine, Recording& recording);
/// Writes `recording` to `file`; false with the reason in `error`.
bool saveRecording(const Recording& recording, const std::string& file, std::string& error);

/// The most bytes a recording file may have (an hour of steady tapping takes well under 1 MiB).
constexpr size_t kMostRecordingBytes = size_t(64) << 20;

/// Reads a recording for this build, of `version`; null with "FILE:LINE: what is wrong" in
/// `error` when the file cannot be read or is not one this build can replay.
std::optional<Recording> loadRecording(const std::string& file, std::string_view version, std::string& error);

/// Puts the store the recorded run found into the engine's store, which must be empty (a replay
/// runs on a fresh data folder). Before the first scene loads. False with the reason otherwise.
bool restoreStore(Engine& engine, const Recording& recording, std::string& error);

/// A replay taken one frame at a time, for a driver whose own loop runs the frames (the
/// browser's animation frame): the same inputs before the same frames as replay().
class ReplayRun {
public:
    /// On `engine`, whose first scene has just loaded; `recording` and `hooks` must outlive it.
    ReplayRun(Engine& engine, const ScenarioHooks& hooks, const Recording& recording, std::string file);
    /// The inputs due and the next frame; false (and nothing run) once the recorded run's last
    /// frame has run, or the replay went another way.
    bool step();
    /// After step() said false: prints the frame and hash and returns as replay() does.
    int finish(std::ostream& out, std::ostream& err);

private:
    Engine& engine_;
    const ScenarioHooks& hooks_;
    const Recording& recording_;
    std::string file_;
    int64_t frame_;
    size_t next_ = 0;
    bool done_ = false;
    std::string wentAnotherWay_;  ///< "FILE:LINE: ..." once it did
    std::chrono::steady_clock::time_point started_;
};

/// "FILE:LINE: made by ..." on `err` when `recording` was made by another build; nothing otherwise.
void sayOtherBuild(const Recording& recording, const std::string& file, std::ostream& err);

/// Plays the recording (read from `file`) on `engine`, whose first scene has just loaded. A
/// recording of another build is said first, on `err` ("FILE:LINE: made by version ..."). Before
/// each frame the inputs stamped with it, up to the frame the recorded run ended on. Then prints
/// `frame = N` and `hash = H` to `out`, exactly as the scenario lines `print frame` and
/// `print hash` print them. Returns 0 when the replay ends where the recorded run did; 1, with
/// "FILE:LINE: ..." in `err`, when it went another way (a control or a path the recording names
/// is not there, or another frame or hash at the end).
int replay(Engine& engine, const ScenarioHooks& hooks, const Recording& recording, const std::string& file,
           std::ostream& out, std::ostream& err);

}  // namespace engine
