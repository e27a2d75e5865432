// What the puzzle panels share: the keypad safe and the temperature panel close their own
// inspection view when they are solved, exactly as its exit button does.
#include "world/player.h"
#include "shared/wiring.h"

namespace game {

namespace {
/// `objs[23]`: the recital player's panel, which leaving any inspection view hides.
constexpr size_t kRecitalPanel = 23;
}  // namespace

void player::closeInspection() {
    for (auto* cam : checkCams) setCamera(cam, false);
    setActive(btnExitCheck, false);
    setActive(safeboxUI, false);
    setActive(heaterUI, false);
    setActive(tempUI, false);
    setActive(objs, kRecitalPanel, false);
    dontMove = false;
    // The exit button also stops the recital player; it has nothing to stop until the recital
    // player is built, and a solved panel is never shown beside it.
}

}  // namespace game
