// The player's own settings: caption size, voices on or off, the fast-forward key. Each is kept
// in the store under a key of its own, apart from the eight story keys, so that it outlives a new
// game and the erasure at the end of the credits. The music slider is not among them: it is
// not saved, and a new scene load puts it back.
//
// Every read goes through `read`, which gives the setting's default for a key that is absent or
// holds a value the setting does not have (a store written by another version, a hand edit).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/store.h"

namespace game::playerSettings {

/// A setting: its store key, its default, and the whole numbers it may hold (least..most).
struct Setting {
    const char* key;
    int32_t fallback;
    int32_t least, most;
};

/// Caption size: 0 small, 1 medium, 2 large.
inline constexpr Setting kCaptionSize{"setting_caption_size", 1, 0, 2};
/// Voices: 1 the lines are spoken, 0 captions only.
inline constexpr Setting kVoices{"setting_voices", 1, 0, 1};
/// The key held for fast-forward: an index into kFastForwardKeys.
inline constexpr Setting kFastForwardKey{"setting_fast_forward_key", 0, 0, 3};

/// The keys fast-forward may be put on, by the index kFastForwardKey holds, named as the
/// desktop names them. Tab is left out: it shows what can be tapped.
inline constexpr const char* kFastForwardKeys[] = {"F", "Left Shift", "Right Shift", "Return"};
static_assert(std::size(kFastForwardKeys) == size_t(kFastForwardKey.most) + 1);

/// Every setting of ours: what a new game and the credits leave in the store.
inline constexpr const Setting* kAll[] = {&kCaptionSize, &kVoices, &kFastForwardKey};

inline bool isSettingKey(std::string_view key) {
    return std::any_of(std::begin(kAll), std::end(kAll), [&](const Setting* s) { return key == s->key; });
}

/// The setting's value; its default when the key is absent, or when it holds a value the
/// setting does not have (said once in `log`, naming the key and the value).
inline int32_t read(const engine::Store& store, const Setting& s, engine::Log* log = nullptr) {
    if (!store.has(s.key)) return s.fallback;
    int32_t v = store.get(s.key);
    if (v >= s.least && v <= s.most) return v;
    if (log)
        log->error(std::string("store: setting \"") + s.key + "\" holds " + std::to_string(v) +
                   ", not one of " + std::to_string(s.least) + " to " + std::to_string(s.most) +
                   "; the default " + std::to_string(s.fallback) + " is used");
    return s.fallback;
}

/// Keeps `value` for the setting; false (and nothing written) for a value it does not have.
inline bool write(engine::Store& store, const Setting& s, int32_t value) {
    if (value < s.least || value > s.most) return false;
    store.set(s.key, value);
    return true;
}

/// Empties the store of everything but the settings (a new story begins).
inline void clearAllButSettings(engine::Store& store) {
    engine::StoreGroup group(store);
    for (const std::string& key : store.keys())
        if (!isSettingKey(key)) store.remove(key);
}

/// The fast-forward key's name, as the setting stands.
inline const char* fastForwardKey(const engine::Store& store, engine::Log* log = nullptr) {
    return kFastForwardKeys[read(store, kFastForwardKey, log)];
}

}  // namespace game::playerSettings
