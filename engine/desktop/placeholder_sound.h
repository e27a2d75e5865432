// Stand-in sounds for clips that have no sound file yet, each exactly as long as its clip so
// that the timing of the story can be heard: a voice line is a soft voiced tone that wobbles
// like speech, an effect a short noise burst followed by silence, music a quiet arpeggio that
// loops without a click.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::desktop {

enum class ClipKind { Voice, Effect, Music };

/// "voice", "effect" or "music"; anything else sounds like an effect.
ClipKind clipKindOf(const std::string& kind);

/// Sample frames of a clip `seconds` long at `rate` frames per second (at least one).
size_t placeholderFrames(double seconds, int rate);

/// One sample of a voice or music placeholder `frames` long: the value placeholderSamples() has
/// at `frame` (in every channel). An effect's noise burst is made in order, so it has none.
int16_t placeholderSample(ClipKind kind, size_t frame, size_t frames, int rate);

/// Interleaved signed 16-bit samples: placeholderFrames(seconds, rate) * channels of them.
/// The same arguments always give the same samples (the noise has its own fixed seed and never
/// draws from the game's random numbers).
std::vector<int16_t> placeholderSamples(ClipKind kind, double seconds, int rate, int channels);

}  // namespace engine::desktop
