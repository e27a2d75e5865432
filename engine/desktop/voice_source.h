// Where the mixer's spoken voice lines come from. On the desktop the voice bank speaks them on a
// worker thread (voice_bank.h); the browser has neither threads nor a synthesizer, and fetches
// files made at build time by the same fitting (voice_files.h). Either way a line sounds exactly
// its length, and a line that is not there when it is played sounds as its tone this once.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::desktop {

/// A line to be spoken: its caption ("Speaker: words") and its length in seconds.
struct VoiceLine {
    std::string caption;
    double seconds = 0;
};

class VoiceSource {
public:
    virtual ~VoiceSource() = default;
    /// Asks for lines to be made ready, in this order, after those asked for before. Lines
    /// without words, and lines already ready or asked for, are passed over.
    virtual void prepare(const std::vector<VoiceLine>& lines) = 0;
    /// The line as the mixer plays it: placeholderFrames(line.seconds, rate) frames of
    /// `channels` interleaved 16-bit samples. Empty when it is to sound as its tone: it has no
    /// words, it could not be made, or it is not ready within `wait` (it is then taken next).
    virtual std::vector<int16_t> mixerSamplesFor(const VoiceLine& line, int rate, int channels,
                                                 std::chrono::milliseconds wait) = 0;
    /// What the source has to say to the game's log since the last call.
    virtual std::vector<std::string> takeMessages() = 0;
};

}  // namespace engine::desktop
