/*
 * Splits a caption into speaker and words, and gives the speaker a voice from the cast or, failing
 * that, one derived from a hash of the name.
 */
#include "engine/desktop/voice_style.h"

#include <cstdint>
#include <iterator>

namespace engine::desktop {

namespace {

constexpr const char* kSpareVariants[] = {"m1", "m2", "m3", "m4", "m5", "m6", "m7",
                                          "m8", "f1", "f2", "f3", "f4", "f5"};

std::string trimmed(std::string_view s) {
    const char* space = " \t\r\n";
    auto first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    auto last = s.find_last_not_of(space);
    return std::string(s.substr(first, last - first + 1));
}

}  // namespace

// Only the first ": " splits: "Ann: Wait: now" gives "Ann" and "Wait: now".
SpokenLine splitCaption(const std::string& caption) {
    auto colon = caption.find(": ");
    if (colon == std::string::npos) return {"", trimmed(caption)};
    return {trimmed(std::string_view(caption).substr(0, colon)),
            trimmed(std::string_view(caption).substr(colon + 2))};
}

Voice voiceOf(std::string_view speaker, const std::vector<SpeakerVoice>& cast) {
    if (speaker.empty() && !cast.empty()) speaker = cast.front().speaker;
    for (const SpeakerVoice& row : cast)
        if (speaker == row.speaker) return {row.variant, row.pitch, row.range, row.rate};
    // FNV-1a over the name: stable across runs and builds, unlike std::hash.
    uint32_t h = 2166136261u;
    for (char c : speaker) h = (h ^ uint8_t(c)) * 16777619u;
    // Pitch falls in 30..70, range in 40..70 and rate in 165..185. A hash of 0x01020304 gives
    // "f5", 30, 50 and 166. Reordering or resizing kSpareVariants changes these speakers' voices.
    return {kSpareVariants[h % std::size(kSpareVariants)], 30 + int((h >> 8) % 41), 40 + int((h >> 16) % 31),
            165 + int((h >> 24) % 21)};
}

}  // namespace engine::desktop
