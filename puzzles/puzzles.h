// What the puzzles' files share: the named entries of the player controller's wired arrays that
// the keypad safe, the heater and the temperature panel use (the entries the whole game shares
// are in world/indices.h), and a test of a voice line that must not play over itself.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/components.h"
#include "shared/wiring.h"

namespace game {

/// `ef`: the puzzles' sound effects.
struct PuzzleSfx {
    enum : size_t {
        kSwitchFlipped = 5,  ///< a heater switch turned on or off
        kWrongOrder = 18,    ///< the temperature panel refuses an order
        kSafeOpens = 30,
        kRightOrder2 = 31,     ///< the temperature panel takes the order: the second of two sounds
        kRightOrder1 = 32,     ///< ... and the first
        kKeyClick = 33,        ///< a keypad key
        kWrongCode = 34,       ///< the keypad refuses a code
        kPieceFound2 = 41,     ///< plays with Sfx::kPieceFound when a puzzle hands over its piece
        kTemperatureKey = 42,  ///< a digit of the temperature panel
        kValveTurned = 44,
    };
};

/// `auT`: the player character's remarks at the puzzles.
struct PuzzleLine {
    enum : size_t {
        kWrongCode = 49,    ///< after about one wrong code in three; never over itself
        kWrongOrder1 = 64,  ///< the remarks after a wrong temperature order, one drawn at random
        kWrongOrder2 = 65,
        kWrongOrder3 = 66,
        kRightOrder = 67,       ///< the temperature is set (the generator's "it runs" is the same line)
        kWrongOrder0 = 68,      ///< the one remark of the four that never plays over itself
        kTemperatureRoom = 69,  ///< said in the temperature room's cutscene
        kSafeOpens = 76,
    };
};

/// `objs` 12 to 16: the keypad safe in the back office, as the opening switches it.
struct SafeProp {
    enum : size_t {
        kClosedDoor = 12,  ///< the closed door; the safe's check zone "colCh3" hangs on it
        kOpenDoor = 13,    ///< the door swung open
        kBolts = 14,       ///< the lock's bolts, drawn back 2 s after the door opens
        kPieceGlow = 15,   ///< the piece shining inside, from the opening until it is taken
        kLockedLamp = 16,  ///< the keypad's red lamp, out once the code is right
    };
};

/// Whether entry `i` of a sound array is playing; an unwired entry is not.
inline bool isPlaying(const std::vector<engine::AudioSource*>& v, size_t i) {
    auto* a = at(v, i);
    return a && a->isPlaying();
}

}  // namespace game
