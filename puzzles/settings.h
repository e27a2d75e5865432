// The puzzles' settings: the keypad safe's code, the temperature panel's order and the store
// pages the computer console links to. They live here and nowhere else: the scene generator
// (tools/scene_puzzles.py) reads this file to write the clues the town shows, so a clue always
// matches the code it gives away. Keep each value on one line in the form below.
#pragma once

#include <string_view>

namespace game::settings {

/// The keypad safe's code: four digit characters, compared whole with what was typed.
inline constexpr std::string_view kSafeCode = "2739";

/// The temperature panel's order: the digits of its three buttons, in the order they are
/// pressed, each one of 1 to 4 and no digit twice.
inline constexpr std::string_view kTemperatureOrder = "314";

/// The store's web address; a game's page is this, then "app/", then its package identifier.
inline constexpr std::string_view kStoreAddress = "https://store.example.com/";

/// The maker's five other games that the console's links open, in the order of its buttons.
struct OtherGame {
    std::string_view title;    ///< what the console's button says
    std::string_view package;  ///< the package identifier in the store
};
inline constexpr OtherGame kOtherGames[] = {
    {"Lantern Street", "com.sevenpieces.lanternstreet"},
    {"The Clockmaker's Cellar", "com.sevenpieces.clockmaker"},
    {"Harbour of Glass", "com.sevenpieces.harbourofglass"},
    {"Night Bus", "com.sevenpieces.nightbus"},
    {"Paper Orchard", "com.sevenpieces.paperorchard"},
};

}  // namespace game::settings
