// The cutscenes the check button starts at a machine or a room: the cell watched through its
// close-up (inspection 10), the knife under the cinema seat taken into the bag (inspection 6)
// and the machine that closes and runs once it holds both gears and both fuses (inspection 5).
// The check button has already held the character (and, for the knife, switched its close-up
// on); each step acts in one frame and then waits its time. The knife's view shows no exit
// button, so its cutscene closes the view as the exit button does.
#include "shared/wiring.h"
#include "world/player.h"

namespace game {

void player::describeMachineCutscenes(engine::Registrar<player>& r) {
    r.sequence("cellDemo", &player::cellDemo);
    r.sequence("teakKnifeAfterSee", &player::teakKnifeAfterSee);
    r.sequence("closeSabaMachine", &player::closeSabaMachine);
}

namespace {

/// `checkCams`: the close-up the cell scene is watched through.
constexpr size_t kCellCam = 10;
/// `auT`: the character's voice over the cell scene (39.7 s, from 1 s to its end).
constexpr size_t kCellVoice = 91;

bool shown(const engine::GameObject* o) {
    return o && o->activeSelf();
}

}  // namespace

// clang-format off
engine::Sequence player::cellDemo() {
    // Steps at 0, 1 and 40.7 s.
    onceCellDemo = true; setCamera(at(checkCams, kCellCam), true);  co_await wait(1);
    play(auT, kCellVoice);                                           co_await wait(39.7);
    setCamera(at(checkCams, kCellCam), false); dontMove = false;
}

engine::Sequence player::teakKnifeAfterSee() {
    // Steps at 0, 3 and 5 s. The knife counts as a cinema find only when it is taken from where
    // it lies: a second look once it is in the bag closes the view the same way, counting nothing.
                                                                                                   co_await wait(3);
    const bool taken = shown(at(objs, Prop::kKnife));
    if (taken) { setActive(objs, Prop::kKnife, false); setActive(icoKnife, true); play(ef, Sfx::kItemTaken); }  co_await wait(2);
    BTNexitCheckCam(); setActive(objs, Prop::kKnifeScene, false); setActive(btnCheck, false); if (taken) cinemaSecFind = cinemaSecFind + 1;
}

engine::Sequence player::closeSabaMachine() {
    // Steps at 0 and 2 s.
    if (onceef35) co_return;  // closed already: only the check button's line plays again
    onceef35 = true;                                                                                             co_await wait(2);
    setActive(objs, Prop::kMachineOpen, false); setActive(objs, Prop::kMachineClosed, true); play(ef, Sfx::kMachineRunning);
}
// clang-format on

}  // namespace game
