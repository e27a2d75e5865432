// Who speaks a voice line, and in which voice. A caption reads "Speaker: words"; the speaker's
// name picks one of the synthesizer's voices from a table, so that each townsperson, the
// narrator and the player character ("You") always sound like themselves and unlike the others.
#pragma once

#include <string>
#include <string_view>

namespace engine::desktop {

/// How one speaker sounds.
struct Voice {
    const char* variant;  ///< the synthesizer's voice variant ("m3": its third male voice, "f2": its second
                          ///< female one)
    int pitch;            ///< base pitch, 0..100 (50 is the variant's own)
    int range;            ///< pitch range, 0..100 (0 is monotone, 50 the variant's own)
    int rate;  ///< ordinary speaking rate in words per minute; raised when a line must fit its time
};

/// One row of the speakers' voices.
struct SpeakerVoice {
    const char* speaker;  ///< the name a caption starts with, exactly
    Voice voice;
};

/// Every speaker the game's captions name, each with a voice of its own.
extern const SpeakerVoice kSpeakerVoices[];
extern const size_t kSpeakerVoiceCount;

/// A caption cut into who speaks and what is said.
struct SpokenLine {
    std::string speaker;  ///< the text before the first ": "; empty when the caption has none
    std::string words;    ///< the rest, trimmed; empty: nothing to say (the line keeps its tone)
};
SpokenLine splitCaption(const std::string& caption);

/// The speaker's voice from the table; a speaker it does not name gets a voice made from the
/// name (the same name always the same voice), and no name at all the narrator's.
Voice voiceOf(std::string_view speaker);

}  // namespace engine::desktop
