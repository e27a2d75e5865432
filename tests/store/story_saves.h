// The eight save points of one story, in the order a player reaches them: at each, one
// townsperson's stage moves on and the save controller saves. What the kill test's writer plays
// and what it checks the store against.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "shared/townsfolk.h"
#include "world/player.h"

namespace storysaves {

/// The story keys in the save controller's order.
constexpr const char* kKeys[] = {"dv_lbig", "dv_dudi", "dv_vadi", "dv_pman",
                                 "dv_lham", "dv_nazm", "dv_sim",  "dv_doc"};
constexpr size_t kKeyCount = std::size(kKeys);

struct SavePoint {
    game::Townsperson* (*who)(game::player&);  ///< whose stage moves on
    int32_t stage;                             ///< to what
    size_t key;                                ///< the story key that stage is saved under
};

// clang-format off
constexpr SavePoint kSavePoints[] = {
    {[](game::player& p) -> game::Townsperson* { return p._lbig; }, 1, 0},  // the first meeting
    {[](game::player& p) -> game::Townsperson* { return p._vadi; }, 1, 2},  // the temperature panel solved
    {[](game::player& p) -> game::Townsperson* { return p._pman; }, 2, 3},  // the machine's piece
    {[](game::player& p) -> game::Townsperson* { return p._ham; },  2, 4},  // the heater's piece
    {[](game::player& p) -> game::Townsperson* { return p._dudi; }, 2, 1},  // the safe's piece
    {[](game::player& p) -> game::Townsperson* { return p._nazm; }, 2, 5},  // the cinema's piece
    {[](game::player& p) -> game::Townsperson* { return p._sim; },  2, 6},  // the generator's piece
    {[](game::player& p) -> game::Townsperson* { return p._doc; },  2, 7},  // the phone's piece
};
// clang-format on
constexpr size_t kSavePointCount = 8;

/// The story keys' values saved at save point `n` (1..8): every stage reached so far.
inline std::array<int, kKeyCount> savedAt(size_t n) {
    std::array<int, kKeyCount> v{};
    for (size_t i = 0; i < n; ++i) v[kSavePoints[i].key] = kSavePoints[i].stage;
    return v;
}

}  // namespace storysaves
