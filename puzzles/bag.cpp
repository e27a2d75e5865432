// Items and the bag. The hand button takes the item a pickup zone offers: it leaves the world,
// its icon shows in the bag, a notice flashes for 2 s and the character says a line over a
// pickup sound. The bag's icons describe their items aloud; the bag holds the character until
// it is closed, the map does not (their buttons are the town screen's: world/status.cpp). The
// first meeting with lbig opens the bag and the map.
#include <utility>

#include "shared/wiring.h"
#include "world/player.h"

namespace game {

namespace {

/// One item of the town: the number its pickup zone offers (not the array index: the fuses are
/// 3 and 32, the gears 2 and 22), its index in `colTake` and `objTake`, its bag icon, the
/// counter it raises (if any), its notice (`icoLog`), the line the character says (`auT`) and
/// the pickup sound (`ef`).
struct PickupRow {
    int32_t icoNum;
    size_t item;
    engine::GameObject* player::*icon;
    int32_t player::*counter;
    size_t notice, line, effect;
};
const PickupRow kPickups[] = {
    {3, Item::kFuse1, &player::icoFuse, &player::fuseCount, 3, 61, 39},
    {32, Item::kFuse2, &player::icoFuse, &player::fuseCount, 3, 61, 39},
    {2, Item::kGear1, &player::icoGear, &player::gearCount, 2, 60, 40},
    {22, Item::kGear2, &player::icoGear, &player::gearCount, 2, 60, 40},
    {5, Item::kButton, &player::icoButton, &player::cinemaSecFind, 5, 14, Sfx::kItemTaken},
    {6, Item::kCloth, &player::icoCloth, &player::cinemaSecFind, 6, 13, Sfx::kItemTaken},
    {7, Item::kOil, &player::icoOil, nullptr, 7, 85, Sfx::kItemTaken},
    {8, Item::kGoz, &player::icoGoz, nullptr, 8, 86, Sfx::kItemTaken},
    {9, Item::kCar, &player::icoCar, nullptr, 9, 87, Sfx::kItemTaken},
};

/// The description each bag icon says (`auT`), in bag order: loh, gear, fuse, knife, cloth,
/// button, oil, goz, car, gushi. The oil, goz and car say what they said when taken.
constexpr size_t kDescriptions[] = {80, 81, 82, 83, 58, 84, 85, 86, 87, 89};

}  // namespace

void player::describeBag(engine::Registrar<player>& r) {
    r.operation("Btn_Hand", &player::Btn_Hand);
    const std::pair<const char*, void (player::*)()> icons[] = {
        {"Btn_Ico1", &player::Btn_Ico1},   {"Btn_Ico2", &player::Btn_Ico2}, {"Btn_Ico3", &player::Btn_Ico3},
        {"Btn_Ico4", &player::Btn_Ico4},   {"Btn_Ico5", &player::Btn_Ico5}, {"Btn_Ico6", &player::Btn_Ico6},
        {"Btn_Ico7", &player::Btn_Ico7},   {"Btn_Ico8", &player::Btn_Ico8}, {"Btn_Ico9", &player::Btn_Ico9},
        {"Btn_Ico10", &player::Btn_Ico10},
    };
    for (auto [name, fn] : icons) r.operation(name, fn);
}

void player::Btn_Hand() {
    for (const PickupRow& row : kPickups) {
        if (row.icoNum != icoNum) continue;
        // Taken once: an item no longer lying in the world (taken, or used up in a story that
        // was continued) is not taken again, whatever the hand button still offers.
        if (auto* model = at(objTake, row.item); model && !model->activeSelf()) return;
        setActive(btnHand, false);
        setActive(this->*row.icon, true);
        if (row.counter) this->*row.counter += 1;
        setActive(icoLog, row.notice, true);
        start(logshowDelayToOff());
        setActive(colTake, row.item, false);
        setActive(objTake, row.item, false);
        play(auT, row.line);
        play(ef, row.effect);
        return;
    }
}

void player::describeItem(size_t icon) {
    for (auto* line : auT)
        if (line) line->stop();
    play(auT, kDescriptions[icon]);
}

void player::Btn_Ico1() {
    describeItem(0);
}
void player::Btn_Ico2() {
    describeItem(1);
}
void player::Btn_Ico3() {
    describeItem(2);
}
void player::Btn_Ico4() {
    describeItem(3);
}
void player::Btn_Ico5() {
    describeItem(4);
}
void player::Btn_Ico6() {
    describeItem(5);
}
void player::Btn_Ico7() {
    describeItem(6);
}
void player::Btn_Ico8() {
    describeItem(7);
}
void player::Btn_Ico9() {
    describeItem(8);
}
void player::Btn_Ico10() {
    describeItem(9);
}

}  // namespace game
