// The player's own settings, kept in the store under keys of their own: each starts with
// "set_", apart from the eight story keys. A new story and the end of the credits take the
// story away and leave these as they are.
#pragma once

#include <string>
#include <string_view>

#include "engine/store.h"

namespace game::preferences {

/// What every setting's key starts with; no story key does.
inline constexpr std::string_view kPrefix = "set_";

/// Voice lines are heard: 0 turns them off (their captions still show); absent, or any other
/// value, they are on.
inline constexpr const char* kVoices = "set_voices";

inline bool isPreference(std::string_view key) { return key.substr(0, kPrefix.size()) == kPrefix; }

inline bool voicesOn(const engine::Store& store) { return !store.has(kVoices) || store.get(kVoices) != 0; }

/// Every key of the store goes, in one group, except the player's settings.
inline void clearAllButPreferences(engine::Store& store) {
    engine::StoreGroup group(store);
    for (const std::string& key : store.keys())
        if (!isPreference(key)) store.remove(key);
}

}  // namespace game::preferences
