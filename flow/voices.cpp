#include "flow/voices.h"

namespace game {

const std::vector<engine::SpeakerVoice>& castVoices() {
    // One speaker a row.
    // clang-format off
    static const std::vector<engine::SpeakerVoice> kCast = {
        // speaker   variant pitch range words a minute
        {"Narrator", "m2",   40,   35,   160},
        {"You",      "m3",   50,   50,   175},  // the player character
        {"Lbig",     "m1",   30,   35,   150},
        {"Pman",     "m4",   45,   60,   175},
        {"Vadi",     "m6",   60,   50,   180},
        {"Ham",      "m5",   35,   45,   165},
        {"Nazm",     "m8",   55,   55,   170},
        {"Fre",      "f2",   55,   60,   170},
        {"Dudi",     "m7",   65,   70,   190},
        {"Sim",      "f4",   45,   50,   175},
        {"Doc",      "m2",   60,   40,   165},
        {"Naser",    "m1",   55,   60,   180},
        {"Patient",  "f1",   60,   55,   175},  // the medical room's one line
        {"Masseur",  "f5",   50,   65,   175},  // the massage room's one line
    };
    // clang-format on
    return kCast;
}

}  // namespace game
