/*
 * Hands the core reader a check that turns the scenario parser's syntax exception into its
 * message, with an empty string for a line that passes; other exceptions go through.
 */
#include "engine/replay/recording.h"

#include "engine/scenario/scenario.h"

namespace engine {

std::variant<Recording, RecordingError> readRecording(std::string_view text, std::string_view version,
                                                      std::string_view commit) {
    static const ScenarioLineCheck check = [](const std::string& line) -> std::string {
        try {
            checkRecordedLine(line);
            return {};
        } catch (const ScenarioSyntaxError& e) {
            return e.what();
        }
    };
    return readRecording(text, version, commit, check);
}

}  // namespace engine
