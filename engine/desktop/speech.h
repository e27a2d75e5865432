// The speech synthesizer that speaks the voice lines (espeak-ng, where the build found it).
// Without it, or when it cannot start, openSpeech says why and every line keeps its tone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/desktop/voice_style.h"

namespace engine::desktop {

/// Samples per second of what a synthesizer gives: 16-bit mono.
inline constexpr int kSpeechRate = 22050;

class Speech {
public:
    virtual ~Speech() = default;
    /// Speaks `words` in `voice` at `wordsPerMinute`, replacing `out` with the samples at
    /// kSpeechRate. False, with the reason in `error`, when nothing could be spoken.
    virtual bool say(const std::string& words, const Voice& voice, int wordsPerMinute,
                     std::vector<int16_t>& out, std::string& error) = 0;
    /// The synthesizer's name and version: a clip made by another version is made again.
    virtual std::string identity() const = 0;
};

/// True when this build has a synthesizer at all.
bool speechBuiltIn();

/// The synthesizer, or null with the reason in `why` (the build has none, or it cannot start).
/// `dataFolder` holds its voice data (for tests); empty: where the system keeps it. The
/// synthesizer is one per program: every Speech it gives shares it, each call waits its turn,
/// and it is started at most once (a later call with another folder gets the first outcome).
std::unique_ptr<Speech> openSpeech(const std::string& dataFolder, std::string& why);

}  // namespace engine::desktop
