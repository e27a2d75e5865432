// Inspection views. The look button shows a door's close-up for 2.5 s or an info board's until
// its exit button; the check button opens the inspection its zone offers: a puzzle's panel, the
// machine that takes two gears and two fuses, the generator that takes oil and goz, a close-up
// with a remark, a cutscene or the club's game. While a view is open the character is held.
#include "engine/random.h"
#include "shared/club_game.h"
#include "shared/kiosk.h"
#include "shared/townsfolk.h"
#include "shared/wiring.h"
#include "world/player.h"
#include "world/started_sequences.h"
#include "world/town_rules.h"

namespace game {

void player::describeInspection(engine::Registrar<player>& r) {
    r.operation("BTNinfoCam", &player::BTNinfoCam);
    r.operation("BTNexitInfoCam", &player::BTNexitInfoCam);
    r.operation("BTNcheck", &player::BTNcheck);
    r.operation("BTNexitCheckCam", &player::BTNexitCheckCam);
    r.sequence("infoCamDelay", &player::infoCamDelay);
}

namespace {

/// The wired entries the views name.
struct Slot {
    enum : size_t {
        // `objs`: the machine's four slots, filled when shown.
        kGear1 = 0,
        kGear2 = 1,
        kFuse1 = 2,
        kFuse2 = 3,
        kRecitalPanel = 23,  ///< hidden by the inspection's exit
        kClubPanel = 24,     ///< the club screen's play panel
    };
};
struct ViewSound {
    enum : size_t {
        // `ef`
        kGozIn = 22,  ///< the goz (or oil and goz together) poured into the generator
        kOilIn = 29,
        kPartFitted = 43,  ///< a gear or a fuse goes into the machine
        kClubGame = 47,    ///< the club's game starts
        // `auT`
        kKnifeSeen = 12,
        kCloseUpRemark = 50,  ///< the close-up of inspection 8
        kMachineEmpty = 59,
        kMachinePartIn = 62,
        kMachineDone = 63,
        kHeaterRemark = 75,
    };
};

/// Doors whose zone offers the look button, and the close-up each shows (`infCams`).
struct LookRow {
    int32_t number;
    size_t camera;
};
constexpr LookRow kDoorLooks[] = {
    {1, 1},  {5, 14}, {6, 13}, {8, 15},  {11, 2},  {12, 16}, {15, 3},  {17, 4},  {18, 5},  {21, 6},
    {22, 7}, {25, 8}, {30, 9}, {32, 10}, {33, 11}, {34, 12}, {35, 22}, {36, 21}, {38, 25},
};
/// The six info boards and their close-ups (`infCams`).
constexpr LookRow kInfoBoards[] = {{1, 19}, {2, 20}, {3, 23}, {4, 24}, {5, 26}, {6, 27}};

}  // namespace

std::vector<LookView> lookViews() {
    std::vector<LookView> out;
    for (const LookRow& r : kDoorLooks) out.push_back({r.number, -1, r.camera});
    for (const LookRow& r : kInfoBoards) out.push_back({-1, r.number, r.camera});
    return out;
}

namespace {

template <size_t N>
const LookRow* findLook(const LookRow (&table)[N], int32_t number) {
    for (const LookRow& r : table)
        if (r.number == number) return &r;
    return nullptr;
}

bool shown(const engine::GameObject* o) {
    return o && o->activeSelf();
}

bool playing(const player::Sounds& v, size_t i) {
    auto* a = at(v, i);
    return a && a->isPlaying();
}

/// A one-in-two draw for the remarks at the heater and the close-up of inspection 8.
bool coinFlip(engine::Random& r) {
    return r.range(0, 2) == 1;
}

constexpr size_t kNone = size_t(-1);

/// One inspection. The common steps come first: the check button hides, the exit button shows
/// where the row has one, its close-up camera (`checkCams`) goes on, the character walks to its
/// stand point (`Standpoints`, even though it is held) and the row's panel shows; the character
/// is held before the row's own steps, so a cutscene or game starts with it held.
struct InspectionRow {
    int32_t checkNum;
    bool exitButton;
    size_t camera;
    size_t stand;
    engine::GameObject* player::*panel;
    void (*own)(player&);
};
const InspectionRow kInspections[] = {
    {1, true, 0, 3, &player::tempUI, nullptr},                                // temperature panel
    {2, false, kNone, kNone, &player::quenlartCons, nullptr},                 // console, its own exit
    {3, true, kNone, kNone, &player::safeboxUI, nullptr},                     // keypad safe
    {4, true, 2, 6, &player::heaterUI, [](player& p) { p.heaterRemark(); }},  // heater
    {5, true, 3, 2, nullptr, [](player& p) { p.fitMachine(); }},              // the machine
    {6, false, 4, 8, nullptr,                                                 // the knife
     [](player& p) {
         p.startCutscene(started::kTeakKnifeAfterSee);  // it closes the view itself
         play(p.auT, ViewSound::kKnifeSeen);
     }},
    {7, true, 5, 12, nullptr, [](player& p) { p.feedGenerator(); }},  // generator
    {8, true, 6, 15, nullptr, [](player& p) { p.closeUpRemark(); }},  // a close-up
    {9, false, 9, 17, nullptr,                                        // the club's game
     [](player& p) {
         setActive(p.objs, Slot::kClubPanel, true);
         // The game lets the character go (ExitUIGame). A scene whose club screen has no
         // ship wired offers the exit button, so the character is never held without a way out.
         if (p._tup)
             p._tup->StartUIGame();
         else
             setActive(p.btnExitCheck, true);
         play(p.ef, ViewSound::kClubGame);
     }},
    {10, false, kNone, 19, nullptr,
     [](player& p) { p.startCutscene(started::kCellDemo); }},  // the cell; it lets the character go
};

/// The machine takes fuses and gears alike: two slots, a bag icon and a counter each.
struct PartKind {
    int32_t player::*count;
    size_t first, second;
    engine::GameObject* player::*icon;
};
constexpr PartKind kMachineParts[] = {
    {&player::fuseCount, Slot::kFuse1, Slot::kFuse2, &player::icoFuse},
    {&player::gearCount, Slot::kGear1, Slot::kGear2, &player::icoGear},
};

/// What the character says at the generator, by what it has been given.
struct GeneratorLine {
    bool oil, goz;
    size_t line;  ///< `auT`
};
constexpr GeneratorLine kGeneratorLines[] = {
    {true, true, 67},    // it runs
    {true, false, 9},    // it still needs the goz
    {false, true, 8},    // it still needs the oil
    {false, false, 10},  // it needs both
};

}  // namespace

void player::BTNinfoCam() {
    const LookRow* door = findLook(kDoorLooks, dorNum);
    const LookRow* board = findLook(kInfoBoards, infoNum);
    if (!door && !board) return;
    dontMove = true;
    if (door) {
        setCamera(at(infCams, door->camera), true);
        start(infoCamDelay());
    }
    if (board) {
        setCamera(at(infCams, board->camera), true);
        setActive(btnExitInfo, true);
    }
}

engine::Sequence player::infoCamDelay() {
    setActive(btnLook, false);
    co_await wait(2.5);
    for (auto* c : infCams) setCamera(c, false);
    dontMove = false;
}

void player::BTNexitInfoCam() {
    for (auto* c : infCams) setCamera(c, false);
    setActive(btnExitInfo, false);
    dontMove = false;
}

void player::BTNcheck() {
    for (const InspectionRow& row : kInspections) {
        if (row.checkNum != checkNum) continue;
        setActive(btnCheck, false);
        if (row.exitButton) setActive(btnExitCheck, true);
        if (row.camera != kNone) setCamera(at(checkCams, row.camera), true);
        if (row.stand != kNone)
            if (auto* stand = at(Standpoints, row.stand); stand && agent)
                agent->setDestination(stand->transform().position());
        if (row.panel) setActive(this->*row.panel, true);
        dontMove = true;
        if (row.own) row.own(*this);
        return;
    }
}

void player::BTNexitCheckCam() {
    for (auto* c : checkCams) setCamera(c, false);
    for (GO panel : {btnExitCheck, safeboxUI, heaterUI, tempUI}) setActive(panel, false);
    setActive(objs, Slot::kRecitalPanel, false);
    dontMove = false;
    if (_dklp) _dklp->stop_K();  // the recital stops, if it plays
}

void player::startCutscene(std::string_view name) {
    start(name);
}

void player::heaterRemark() {
    if (coinFlip(random()) && !playing(auT, ViewSound::kHeaterRemark) && fixedHeater == 0)
        play(auT, ViewSound::kHeaterRemark);
}

void player::closeUpRemark() {
    if (coinFlip(random()) && !playing(auT, ViewSound::kCloseUpRemark)) play(auT, ViewSound::kCloseUpRemark);
}

void player::fitMachine() {
    bool fitted = false;
    for (const PartKind& kind : kMachineParts) {
        int32_t& count = this->*kind.count;
        GO first = at(objs, kind.first), second = at(objs, kind.second);
        if (count == 2) {
            // Both at once. The count goes to 0 with them: the bag's counter shows what is
            // still carried, and a later visit must not fit the same parts again.
            setActive(first, true);
            setActive(second, true);
            setActive(this->*kind.icon, false);
            play(ef, ViewSound::kPartFitted);
            count = 0;
            fitted = true;
        }
        if (count == 1) {
            count = 0;
            setActive(shown(first) ? second : first, true);
            if (shown(first) && shown(second)) setActive(this->*kind.icon, false);
            play(ef, ViewSound::kPartFitted);
            fitted = true;
        }
    }
    int32_t in = 0;
    for (size_t slot : {Slot::kGear1, Slot::kGear2, Slot::kFuse1, Slot::kFuse2}) in += shown(at(objs, slot));
    const bool all = in == 4;
    if (all) {
        startCutscene(started::kCloseSabaMachine);
        if (!fixSaba) showMachineNotice(Notice::kMachineWhole, in);
        play(auT, ViewSound::kMachineDone);
        fixSaba = true;
        return;
    }
    // What went in is said on the notice, with how many of the four are in now.
    if (fitted) showMachineNotice(Notice::kPartFitted, in);
    const size_t line = in == 0 ? ViewSound::kMachineEmpty : ViewSound::kMachinePartIn;
    if (!playing(auT, line)) play(auT, line);
}

void player::showMachineNotice(size_t notice, int32_t in) {
    GO shownNotice = at(icoLog, notice);
    auto* label = shownNotice ? shownNotice->get<engine::TextLabel>() : nullptr;
    if (label) {
        // The scene's words say "{in}" where the count goes; kept from the first time they are shown.
        std::string& words = machineNoticeWords_[notice == Notice::kMachineWhole ? 0 : 1];
        if (words.empty()) words = label->text;
        std::string said = words;
        for (size_t at = said.find("{in}"); at != std::string::npos; at = said.find("{in}", at))
            said.replace(at, 4, std::to_string(in));
        label->text = said;
    }
    setAllActive(icoLog, false);
    setActive(shownNotice, true);
    start(logshowDelayToOff());
}

void player::feedGenerator() {
    if (shown(icoOil) && shown(icoGoz)) {
        jenHasOil = jenHasGoz = true;
        setActive(icoOil, false);
        setActive(icoGoz, false);
        play(ef, ViewSound::kGozIn);
    }
    if (shown(icoOil)) {
        jenHasOil = true;
        setActive(icoOil, false);
        play(ef, ViewSound::kOilIn);
    }
    if (shown(icoGoz)) {
        jenHasGoz = true;
        setActive(icoGoz, false);
        play(ef, ViewSound::kGozIn);
    }
    for (const GeneratorLine& row : kGeneratorLines) {
        if (row.oil != jenHasOil || row.goz != jenHasGoz) continue;
        play(auT, row.line);
        if (row.oil && row.goz) {
            if (!playing(ef, Sfx::kGeneratorRunning)) play(ef, Sfx::kGeneratorRunning);
            if (_sim && _sim->AnimJen) _sim->AnimJen->setTrigger("work");
        }
    }
}

}  // namespace game
