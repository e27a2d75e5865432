// The keypad safe in the back office, the end of dudi's storyline. The keypad collects what
// its keys pass, the check button compares it whole with the safe's code, and the right code
// opens the safe: its view closes at once, and 4 s later the piece is handed over.
#include <string>
#include <string_view>

#include "engine/random.h"
#include "puzzles/puzzles.h"
#include "puzzles/settings.h"
#include "shared/save_points.h"
#include "world/player.h"

namespace game {

void player::describeSafe(engine::Registrar<player>& r) {
    r.operation(kRestoreSafeOpened, &player::restoreSafeOpened);
    r.operation("OnNumberClicked", &player::OnNumberClicked);
    r.operation("OnCheckButtonClicked", &player::OnCheckButtonClicked);
    r.sequence("safeboxDelay", &player::safeboxDelay);
}

namespace {

constexpr bool fourDigits(std::string_view code) {
    if (code.size() != 4) return false;
    for (char c : code)
        if (c < '0' || c > '9') return false;
    return true;
}
static_assert(fourDigits(settings::kSafeCode), "the safe's code is four digit characters");

/// How many characters the keypad's display holds.
constexpr size_t kDisplayFits = 10;
/// Put before the end of an input too long for the display.
constexpr std::string_view kCutMark = "...";

/// What the display shows of the input: all of it while it fits, otherwise its last
/// characters after kCutMark. Costs what the display holds, however long the input, and never
/// cuts a character of several bytes in two.
std::string shownInput(const std::string& input) {
    if (input.size() <= kDisplayFits) return input;
    size_t from = input.size() - (kDisplayFits - kCutMark.size());
    while (from < input.size() && (static_cast<unsigned char>(input[from]) & 0xC0) == 0x80) ++from;
    std::string shown(kCutMark);
    shown.append(input, from, std::string::npos);
    return shown;
}

}  // namespace

void player::OnNumberClicked(const std::string& number) {
    inputNumber += number;
    if (displayText) displayText->text = shownInput(inputNumber);
    play(ef, PuzzleSfx::kKeyClick);
}

void player::OnCheckButtonClicked() {
    if (inputNumber == settings::kSafeCode) {
        setActive(objs, SafeProp::kClosedDoor, false);  // its check zone goes with it
        setActive(objs, SafeProp::kOpenDoor, true);
        setActive(objs, SafeProp::kPieceGlow, true);
        setActive(objs, SafeProp::kLockedLamp, false);
        BTNexitCheckCam();
        setActive(btnCheck, false);
        start(safeboxDelay());
        play(auT, PuzzleLine::kSafeOpens);
        play(ef, PuzzleSfx::kSafeOpens);
    } else {
        play(ef, PuzzleSfx::kWrongCode);
        // About one wrong code in three earns a remark, never over the last one.
        if (random().range(0, 3) == 1 && !isPlaying(auT, PuzzleLine::kWrongCode))
            play(auT, PuzzleLine::kWrongCode);
    }
    // Emptied whatever was typed; a long input gives its memory back.
    std::string().swap(inputNumber);
    if (displayText) displayText->text.clear();
}

// clang-format off
engine::Sequence player::safeboxDelay() {
    /* 0 s */                                                                         co_await wait(2);
    /* 2 s */ setActive(objs, SafeProp::kBolts, false);                               co_await wait(2);
    /* 4 s */ setActive(objs, SafeProp::kPieceGlow, false); dontMove = false; lohCount += 1; if (_dave) _dave->daveG();
              setActive(icoLog, Notice::kPiece, true); start(logshowDelayToOff());
              play(ef, Sfx::kPieceFound); play(ef, PuzzleSfx::kPieceFound2); setActive(tikmap, PieceMark::kDudi, true);
}
// clang-format on

void player::restoreSafeOpened() {
    setActive(objs, SafeProp::kClosedDoor, false);
    setActive(objs, SafeProp::kOpenDoor, true);
    setActive(objs, SafeProp::kBolts, false);
    setActive(objs, SafeProp::kPieceGlow, false);
    setActive(objs, SafeProp::kLockedLamp, false);
}

}  // namespace game
