#include "engine/desktop/placeholder_sound.h"

#include <algorithm>
#include <cmath>

namespace engine::desktop {

namespace {

constexpr double kPi = 3.14159265358979323846;

/// Rises from and falls back to silence over `ramp` seconds at both ends, so nothing clicks.
double edgeFade(double t, double length, double ramp) {
    if (ramp <= 0) return 1;
    return std::clamp(std::min(t, length - t) / ramp, 0.0, 1.0);
}

double voice(double t, double length) {
    // A gentle 150-220 Hz tone gliding slowly, with a second harmonic for a voiced colour, and
    // an amplitude wobble of about four "syllables" a second.
    // The phase integrates a pitch of 185 + 35 sin(2 pi 0.7 t) Hz.
    double phase = 2 * kPi * (185 * t - 35 / (2 * kPi * 0.7) * std::cos(2 * kPi * 0.7 * t));
    double tone = 0.8 * std::sin(phase) + 0.2 * std::sin(2 * phase);
    double wobble = 0.55 + 0.45 * std::sin(2 * kPi * 4.0 * t);
    return 0.22 * tone * wobble * edgeFade(t, length, 0.02);
}

double music(double t, double length) {
    // Half-second notes of a slow A minor arpeggio, each swelling from and back to silence, so
    // the loop point (and a shortened last note) meets silence too.
    static const double notes[] = {220.0, 261.63, 329.63, 392.0, 329.63, 261.63};
    constexpr double kNote = 0.5;
    int n = int(t / kNote);
    double start = n * kNote;
    double dur = std::min(kNote, length - start);
    if (dur <= 0) return 0;
    double env = std::sin(kPi * std::clamp((t - start) / dur, 0.0, 1.0));
    double f = notes[n % 6];
    return 0.07 * env * env * (std::sin(2 * kPi * f * t) + 0.3 * std::sin(2 * kPi * 0.5 * f * t));
}

}  // namespace

ClipKind clipKindOf(const std::string& kind) {
    if (kind == "voice") return ClipKind::Voice;
    if (kind == "music") return ClipKind::Music;
    return ClipKind::Effect;
}

size_t placeholderFrames(double seconds, int rate) {
    if (!(seconds > 0) || rate <= 0) return 1;
    return std::max<size_t>(1, size_t(std::llround(seconds * rate)));
}

int16_t placeholderSample(ClipKind kind, size_t frame, size_t frames, int rate) {
    rate = std::max(rate, 1);
    const double t = double(frame) / rate, length = double(frames) / rate;
    const double v = kind == ClipKind::Music   ? music(t, length)
                     : kind == ClipKind::Voice ? voice(t, length)
                                               : 0;
    return int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
}

std::vector<int16_t> placeholderSamples(ClipKind kind, double seconds, int rate, int channels) {
    channels = std::max(channels, 1);
    rate = std::max(rate, 1);
    const size_t frames = placeholderFrames(seconds, rate);
    std::vector<int16_t> out(frames * size_t(channels), 0);
    uint32_t noise = 0x2545F491u;  // fixed: the same burst every time
    const size_t burst = std::min(frames, size_t(0.12 * rate));
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / rate;
        double v = 0;
        switch (kind) {
            case ClipKind::Voice:
            case ClipKind::Music: {
                const int16_t s = placeholderSample(kind, i, frames, rate);
                for (int c = 0; c < channels; ++c) out[i * size_t(channels) + size_t(c)] = s;
                continue;
            }
            case ClipKind::Effect:
                if (i < burst) {
                    noise = noise * 1664525u + 1013904223u;
                    double white = double(noise >> 8) / double(1u << 24) * 2 - 1;
                    double decay = std::exp(-t / 0.03);
                    v = 0.35 * white * decay * edgeFade(t, double(burst) / rate, 0.003);
                }
                break;
        }
        auto s = int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
        for (int c = 0; c < channels; ++c) out[i * size_t(channels) + size_t(c)] = s;
    }
    return out;
}

}  // namespace engine::desktop
