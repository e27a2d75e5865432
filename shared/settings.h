// The game's settings: every address and identifier that leaves the game, in one place. They
// are not read from a file; a build for another store or another maker changes them here.
#pragma once

namespace game::settings {

// ---- The menu's links (about panel) ----------------------------------------------------------
// Each is opened through the platform's address opener, which takes only http and https
// addresses; anything else is refused with one log line (flow/menu_panels.cpp).
inline constexpr const char* kMakerSite = "https://sevenpieces.example.org/";
inline constexpr const char* kOtherGames = "https://sevenpieces.example.org/games/";
inline constexpr const char* kPartnerSite = "https://partner.example.org/";

// ---- The store review (MyketReview) ----------------------------------------------------------
/// The Android class and action the review request is built from.
inline constexpr const char* kIntentClass = "android.content.Intent";
inline constexpr const char* kViewAction = "android.intent.action.VIEW";
/// The store's review page is this prefix followed by the application identifier. An https
/// page, so that the desktop build can open it in the browser as well.
inline constexpr const char* kReviewLinkPrefix = "https://myket.ir/app/";
/// The application identifier: its Android package name.
inline constexpr const char* kApplicationId = "org.example.sevenpieces";

}  // namespace game::settings
