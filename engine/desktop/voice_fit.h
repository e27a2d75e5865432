// A spoken line fitted to the time its line has in the story. The conversations wait a fixed
// time after each line, so the words must end before that time is up: the line is spoken
// faster until it does (up to kFastestRate; past that it is cut with a short fade) and the
// clip is padded with silence to exactly its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/desktop/speech.h"
#include "engine/desktop/voice_style.h"

namespace engine::desktop {

/// The fastest rate a line is spoken at, words per minute (about three and a half times an
/// ordinary pace; faster is no longer understood).
inline constexpr int kFastestRate = 600;
/// The slowest rate a line is spoken at, words per minute (the synthesizer's own least).
inline constexpr int kSlowestRate = 80;
/// Silence kept at the end of a line before its time is up, seconds (at most a tenth of it).
inline constexpr double kTailSeconds = 0.15;
/// The fade of a line cut short, seconds.
inline constexpr double kCutFadeSeconds = 0.04;

struct VoiceClip {
    std::vector<int16_t> speech;  ///< the words at kSpeechRate, never longer than `frames`
    size_t frames = 0;            ///< the whole clip, samples at kSpeechRate
    int wordsPerMinute = 0;       ///< the rate the words were spoken at
    bool cut = false;             ///< too long even at kFastestRate: cut with a fade
    /// The words padded with silence: exactly `frames` samples.
    std::vector<int16_t> samples() const;
};

/// Samples at kSpeechRate of a clip `seconds` long (as placeholderFrames counts them).
size_t voiceFrames(double seconds);

/// Speaks `words` so that they end before `seconds` are up. False, with the reason in
/// `error`, when the synthesizer fails.
bool fitLine(Speech& speech, const std::string& words, const Voice& voice, double seconds, VoiceClip& out,
             std::string& error);

/// The clip as the mixer plays it: placeholderFrames(seconds, rate) frames of `channels`
/// interleaved samples, the words resampled to `rate` and the rest silence.
std::vector<int16_t> mixerSamples(const VoiceClip& clip, double seconds, int rate, int channels);

}  // namespace engine::desktop
