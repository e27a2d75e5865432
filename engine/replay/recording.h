// Reading a recording back for a replay: the core's reader (engine/internal/recording.h) with
// the scenario runner's check of each scenario line it holds.
#pragma once

#include <string_view>
#include <variant>

#include "engine/build_info.h"
#include "engine/internal/recording.h"

namespace engine {

/// readRecording of engine/internal/recording.h, a scenario line checked as the scenario runner
/// reads it (checkRecordedLine).
std::variant<Recording, RecordingError> readRecording(std::string_view text, std::string_view version,
                                                      std::string_view commit = buildCommit());

}  // namespace engine
