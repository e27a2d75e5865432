#include "engine/desktop/voice_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/desktop/placeholder_sound.h"

namespace engine::desktop {

namespace {

/// Below this the synthesizer's output is silence (its own tail of near-zero samples).
constexpr int kQuiet = 32;
/// Tries at successively faster rates before a line is cut.
constexpr int kMaxTries = 6;

void dropTrailingQuiet(std::vector<int16_t>& s) {
    size_t end = s.size();
    while (end > 0 && std::abs(int(s[end - 1])) < kQuiet) --end;
    s.resize(end);
}

}  // namespace

std::vector<int16_t> VoiceClip::samples() const {
    std::vector<int16_t> out(frames, 0);
    std::copy_n(speech.begin(), std::min(speech.size(), frames), out.begin());
    return out;
}

size_t voiceFrames(double seconds) {
    return placeholderFrames(seconds, kSpeechRate);
}

bool fitLine(Speech& speech, const std::string& words, const Voice& voice, double seconds, VoiceClip& out,
             std::string& error) {
    out = VoiceClip{};
    out.frames = voiceFrames(seconds);
    const double tail = std::min(kTailSeconds, 0.1 * double(out.frames) / kSpeechRate);
    const size_t room = out.frames - std::min(out.frames, size_t(std::lround(tail * kSpeechRate)));
    int rate = std::clamp(voice.rate, kSlowestRate, kFastestRate);
    std::vector<int16_t> s;
    for (int attempt = 0;; ++attempt) {
        if (!speech.say(words, voice, rate, s, error)) return false;
        dropTrailingQuiet(s);
        out.wordsPerMinute = rate;
        if (s.size() <= room || rate >= kFastestRate || attempt + 1 >= kMaxTries) break;
        // Pauses do not shrink with the rate as words do: aim a little faster than the ratio
        // says, and always at least a step faster.
        double wanted = double(rate) * double(s.size()) / double(std::max<size_t>(room, 1)) * 1.05;
        rate = std::min(kFastestRate, std::max(rate + 10, int(std::ceil(wanted))));
    }
    if (s.size() > room) {
        out.cut = true;
        s.resize(room);
        const size_t fade = std::min(room, size_t(std::lround(kCutFadeSeconds * kSpeechRate)));
        for (size_t i = 0; i < fade; ++i) {
            size_t at = room - fade + i;
            s[at] = int16_t(std::lround(double(s[at]) * double(fade - 1 - i) / double(fade)));
        }
    }
    out.speech = std::move(s);
    return true;
}

std::vector<int16_t> mixerSamples(const VoiceClip& clip, double seconds, int rate, int channels) {
    rate = std::max(rate, 1);
    channels = std::max(channels, 1);
    const size_t frames = placeholderFrames(seconds, rate);
    std::vector<int16_t> out(frames * size_t(channels), 0);
    const std::vector<int16_t>& s = clip.speech;
    if (s.empty()) return out;
    const double step = double(kSpeechRate) / double(rate);
    // The output frames that fall within the words; the rest stays silent.
    const size_t spoken = std::min(frames, size_t(std::ceil(double(s.size()) / step)));
    if (rate == 2 * kSpeechRate) {
        // The device's usual 44.1 kHz: each sample, then the one halfway to the next (the
        // same values as below, without the arithmetic of a fractional position).
        for (size_t i = 0; i < spoken; ++i) {
            size_t j = i / 2;
            int sum = s[j] + (j + 1 < s.size() ? s[j + 1] : 0);
            // Halves rounded away from zero, as std::lround rounds them.
            auto v = int16_t(i % 2 == 0 ? s[j] : (sum + (sum > 0 ? 1 : -1)) / 2);
            for (int c = 0; c < channels; ++c) out[i * size_t(channels) + size_t(c)] = v;
        }
        return out;
    }
    for (size_t i = 0; i < spoken; ++i) {
        double at = double(i) * step;
        size_t j = size_t(at);
        if (j >= s.size()) break;
        double next = j + 1 < s.size() ? s[j + 1] : 0.0;
        auto v = int16_t(std::lround(s[j] + (next - s[j]) * (at - double(j))));
        for (int c = 0; c < channels; ++c) out[i * size_t(channels) + size_t(c)] = v;
    }
    return out;
}

}  // namespace engine::desktop
