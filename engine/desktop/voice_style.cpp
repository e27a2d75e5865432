#include "engine/desktop/voice_style.h"

#include <cstdint>
#include <iterator>

namespace engine::desktop {

// No two rows share both a variant and a pitch; the slower rates go to the older townspeople.
const SpeakerVoice kSpeakerVoices[] = {
    {"Narrator", {"m2", 40, 35, 160}},
    {"You", {"m3", 50, 50, 175}},  // the player character
    {"Lbig", {"m1", 30, 35, 150}},
    {"Pman", {"m4", 45, 60, 175}},
    {"Vadi", {"m6", 60, 50, 180}},
    {"Ham", {"m5", 35, 45, 165}},
    {"Nazm", {"m8", 55, 55, 170}},
    {"Fre", {"f2", 55, 60, 170}},
    {"Dudi", {"m7", 65, 70, 190}},
    {"Sim", {"f4", 45, 50, 175}},
    {"Doc", {"m2", 60, 40, 165}},
    {"Naser", {"m1", 55, 60, 180}},
    {"Bm", {"f1", 60, 55, 175}},  // the single line of the medical room's
                                  // cutscene
    {"Mg", {"f5", 50, 65, 175}},  // the single line of the massage room's cutscene
};
const size_t kSpeakerVoiceCount = std::size(kSpeakerVoices);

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

SpokenLine splitCaption(const std::string& caption) {
    auto colon = caption.find(": ");
    if (colon == std::string::npos) return {"", trimmed(caption)};
    return {trimmed(std::string_view(caption).substr(0, colon)),
            trimmed(std::string_view(caption).substr(colon + 2))};
}

Voice voiceOf(std::string_view speaker) {
    if (speaker.empty()) speaker = "Narrator";
    for (const SpeakerVoice& row : kSpeakerVoices)
        if (speaker == row.speaker) return row.voice;
    // FNV-1a over the name: stable across runs and builds, unlike std::hash.
    uint32_t h = 2166136261u;
    for (char c : speaker) h = (h ^ uint8_t(c)) * 16777619u;
    return {kSpareVariants[h % std::size(kSpareVariants)], 30 + int((h >> 8) % 41), 40 + int((h >> 16) % 31),
            165 + int((h >> 24) % 21)};
}

}  // namespace engine::desktop
