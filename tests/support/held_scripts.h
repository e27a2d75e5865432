// The player holds the recital kiosk, the club's game and the save controller by the narrow
// interfaces of shared/; a test reaches the whole script behind them (null when none is wired).
#pragma once

#include "activities/recital.h"
#include "activities/shooter.h"
#include "save/dave.h"
#include "world/player.h"

namespace test {

inline game::dklp* kiosk(const game::player& p) {
    return dynamic_cast<game::dklp*>(p._dklp);
}
inline game::tup* clubGame(const game::player& p) {
    return dynamic_cast<game::tup*>(p._tup);
}
inline game::dave* saveController(const game::player& p) {
    return dynamic_cast<game::dave*>(p._dave);
}

}  // namespace test
