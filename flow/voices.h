// The voices of the game's speakers: each townsperson, the narrator and the player character
// ("You") spoken in a voice of their own by the window's synthesizer.
#pragma once

#include <vector>

#include "engine/window_hooks.h"

namespace game {

/// One row per speaker the captions name (tools/lines.json), the narrator first (a line with no
/// speaker is the narrator's); no two rows share both a variant and a pitch, and the slower
/// rates go to the older townspeople.
const std::vector<engine::SpeakerVoice>& castVoices();

}  // namespace game
