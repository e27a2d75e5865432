// Who speaks a voice line, and in which voice. A caption reads "Speaker: words"; the speaker's
// name picks one of the synthesizer's voices from the game's table (WindowHooks::voices), so
// that each speaker always sounds like themselves and unlike the others.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/window_hooks.h"

namespace engine::desktop {

/// How one speaker sounds.
struct Voice {
    std::string variant;  ///< the synthesizer's voice variant ("m3": its third male voice, "f2": its second
                          ///< female one)
    int pitch;            ///< base pitch, 0..100 (50 is the variant's own)
    int range;            ///< pitch range, 0..100 (0 is monotone, 50 the variant's own)
    int rate;  ///< ordinary speaking rate in words per minute; raised when a line must fit its time
};

/// A caption cut into who speaks and what is said.
struct SpokenLine {
    std::string speaker;  ///< the text before the first ": "; empty when the caption has none
    std::string words;    ///< the rest, trimmed; empty: nothing to say (the line keeps its tone)
};
SpokenLine splitCaption(const std::string& caption);

/// The speaker's voice from the game's table `cast`; a speaker it does not name gets a voice made
/// from the name (the same name always the same voice), and no name at all the first row's
/// (the narrator's, in the game's table).
Voice voiceOf(std::string_view speaker, const std::vector<SpeakerVoice>& cast);

}  // namespace engine::desktop
