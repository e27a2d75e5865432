// Two machine puzzles opened by the check button: the heater in ham's boiler room, fixed by
// turning its valves and switches until the heat stands at 37 (the status tick sees it), and
// the temperature panel beside the small locked room, set by pressing three of its four
// buttons in the right order and confirming; the room then opens and gives up its piece.
#include <string>
#include <string_view>

#include "engine/random.h"
#include "puzzles/puzzles.h"
#include "puzzles/settings.h"
#include "shared/save_points.h"
#include "world/player.h"

namespace game {

void player::describeHeater(engine::Registrar<player>& r) {
    r.operation(kRestoreTemperatureSet, &player::restoreTemperatureSet);
    r.operation("btnVal1", &player::btnVal1);
    r.operation("btnVal2", &player::btnVal2);
    r.operation("btnVal3", &player::btnVal3);
    r.operation("btnVal4", &player::btnVal4);
    r.operation("btnVal5", &player::btnVal5);
    r.operation("btnTmp1", &player::btnTmp1);
    r.operation("btnTmp2", &player::btnTmp2);
    r.operation("btnTmp3", &player::btnTmp3);
    r.operation("btnTmp4", &player::btnTmp4);
    r.operation("btnTmp5", &player::btnTmp5);
    r.sequence("tempInside", &player::tempInside);
}

namespace {

// ---- The heater ----------------------------------------------------------------------------

/// One of the heater's five controls: the heat it adds while open, and how it shows it, by
/// the "open" and "close" triggers of a valve's animator or by a switch's lamp. The only open
/// set that gives 37 is valves 2 and 3 with switch 5.
struct HeaterControl {
    bool player::*open;
    int32_t amount;
    engine::Animator* player::*valve;   ///< a valve's animator; null for a switch
    engine::GameObject* player::*lamp;  ///< a switch's lamp; null for a valve
    size_t sound;                       ///< entry of `ef` played at each turn
};
const HeaterControl kHeaterControls[] = {
    {&player::openVal1, 18, &player::animVal1, nullptr, PuzzleSfx::kValveTurned},
    {&player::openVal2, 20, &player::animVal2, nullptr, PuzzleSfx::kValveTurned},
    {&player::openVal3, 15, &player::animVal3, nullptr, PuzzleSfx::kValveTurned},
    {&player::openVal4, 5, nullptr, &player::lightOn1, PuzzleSfx::kSwitchFlipped},
    {&player::openVal5, 2, nullptr, &player::lightOn2, PuzzleSfx::kSwitchFlipped},
};

/// Turns a control over. No guard: a fixed heater still turns, and only the display follows.
void turn(player& p, const HeaterControl& c) {
    bool& open = p.*c.open;
    open = !open;
    p.heatInt += open ? c.amount : -c.amount;
    if (c.valve) {
        if (engine::Animator* anim = p.*c.valve) anim->setTrigger(open ? "open" : "close");
    } else {
        setActive(p.*c.lamp, open);
    }
    play(p.ef, c.sound);
}

// ---- The temperature panel -----------------------------------------------------------------

/// One of the panel's four digit buttons. The lamps are numbered as the panel is wired, not
/// in button order: the scene puts each lamp above the button that lights it.
struct TemperatureKey {
    char digit;
    bool player::*pushed;
    engine::GameObject* player::*lamp;
};
const TemperatureKey kTemperatureKeys[] = {
    {'1', &player::PushedTmpBtn1, &player::tmplight3},
    {'2', &player::PushedTmpBtn2, &player::tmplight4},
    {'3', &player::PushedTmpBtn3, &player::tmplight2},
    {'4', &player::PushedTmpBtn4, &player::tmplight1},
};

/// A digit counts once per attempt: pressed again, its button does nothing.
void press(player& p, const TemperatureKey& k) {
    if (p.*k.pushed) return;
    p.tmpstr += k.digit;
    p.*k.pushed = true;
    setActive(p.*k.lamp, true);
    play(p.ef, PuzzleSfx::kTemperatureKey);
}

/// The panel's order: three of its four digits, none twice (a digit counts once per attempt,
/// so any other order could never be entered).
constexpr bool threeOfTheFourDigits(std::string_view order) {
    if (order.size() != 3) return false;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] < '1' || order[i] > '4') return false;
        for (size_t j = 0; j < i; ++j)
            if (order[j] == order[i]) return false;
    }
    return true;
}
static_assert(threeOfTheFourDigits(settings::kTemperatureOrder),
              "the panel's order is three different digits of 1 to 4");

/// The remark after a wrong order, by the number drawn from 0 to 3; the first never plays over
/// itself, the others simply start again.
struct WrongOrderRemark {
    size_t line;
    bool unlessPlaying;
};
constexpr WrongOrderRemark kWrongOrderRemarks[] = {
    {PuzzleLine::kWrongOrder0, true},
    {PuzzleLine::kWrongOrder1, false},
    {PuzzleLine::kWrongOrder2, false},
    {PuzzleLine::kWrongOrder3, false},
};

}  // namespace

void player::btnVal1() {
    turn(*this, kHeaterControls[0]);
}
void player::btnVal2() {
    turn(*this, kHeaterControls[1]);
}
void player::btnVal3() {
    turn(*this, kHeaterControls[2]);
}
void player::btnVal4() {
    turn(*this, kHeaterControls[3]);
}
void player::btnVal5() {
    turn(*this, kHeaterControls[4]);
}

void player::btnTmp1() {
    press(*this, kTemperatureKeys[0]);
}
void player::btnTmp2() {
    press(*this, kTemperatureKeys[1]);
}
void player::btnTmp3() {
    press(*this, kTemperatureKeys[2]);
}
void player::btnTmp4() {
    press(*this, kTemperatureKeys[3]);
}

void player::btnTmp5() {
    if (tempFix) return;  // set once: the confirm button is silent from then on
    if (tmpstr == settings::kTemperatureOrder) {
        play(ef, PuzzleSfx::kRightOrder1);
        play(ef, PuzzleSfx::kRightOrder2);
        play(auT, PuzzleLine::kRightOrder);
        tempFix = true;
        start(tempInside());  // its first step runs now, before the view closes
        BTNexitCheckCam();    // the room's camera is not an inspection camera: it stays on
        setActive(btnCheck, false);
        if (_dave) _dave->daveG();
        // The attempt stays as it is: the three lamps of the right order stay lit.
        return;
    }
    play(ef, PuzzleSfx::kWrongOrder);
    tmpstr = "";
    for (const TemperatureKey& k : kTemperatureKeys) {
        this->*k.pushed = false;
        setActive(this->*k.lamp, false);
    }
    const WrongOrderRemark& remark = kWrongOrderRemarks[size_t(random().range(0, 4))];
    if (!remark.unlessPlaying || !isPlaying(auT, remark.line)) play(auT, remark.line);
}

// clang-format off
engine::Sequence player::tempInside() {
    /* 0 s */  dontMove = true; if (AnimTempDor) AnimTempDor->setTrigger("open"); setActive(demoTempCam, true);  co_await wait(3);
    /* 3 s */  dontMove = true; play(auT, PuzzleLine::kTemperatureRoom);                                        co_await wait(9);
    /* 12 s */ setActive(lohObjTemp, false);                                                                    co_await wait(1);
    /* 13 s */ setActive(demoTempCam, false); lohCount += 1; play(ef, Sfx::kPieceFound); play(ef, PuzzleSfx::kPieceFound2);
               setActive(icoLog, Notice::kPiece, true); start(logshowDelayToOff()); setActive(tikmap, PieceMark::kVadi, true);
               dontMove = false;
}
// clang-format on

void player::restoreTemperatureSet() {
    tmpstr = std::string(settings::kTemperatureOrder);
    for (const TemperatureKey& k : kTemperatureKeys) {
        bool inOrder = tmpstr.find(k.digit) != std::string::npos;
        this->*k.pushed = inOrder;
        setActive(this->*k.lamp, inOrder);
    }
}

}  // namespace game
