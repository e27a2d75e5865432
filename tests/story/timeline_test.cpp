// Every step of every conversation block, cutscene and timed sequence of the side activities
// against its timeline, read from the headless event log: which lines play and stop, which
// cameras go on and off, which faces start and stop talking, which animator triggers fire,
// which objects and story keys change, and at what game time; after each step, the flags,
// stages and conditions the block has set so far; and that the block runs on up to each step.
//
// The tables below are the timelines as the story is written, one row per step with the wait
// that follows it; the routines in characters/ and activities/ must play them exactly.
//
// Index of this file:
//   [SECTION] Who takes part
//   [SECTION] What a step does
//   [SECTION] Blocks that begin with a press, and the state they find
//   [SECTION] The timelines
//   [SECTION] Playing a table against the game
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "activities/recital.h"
#include "activities/shooter.h"
#include "engine/internal/event_log.h"
#include "game_scene.h"
#include "tests/support/held_scripts.h"

namespace {

using engine::Event;
using engine::EventKind;
using engine::Ticks;
using game::player;
using story::GameScene;
using story::Routine;
using story::Story;

//--------------------------------------------------------------------------------------------------
// [SECTION] Who takes part
//--------------------------------------------------------------------------------------------------

/// Someone in a conversation: the face the log follows, the animator its triggers go to, the
/// stage it holds. Missing parts are null.
struct Figure {
    const char* face;
    engine::Animator* (*animator)(player&);
    int32_t* (*stage)(player&);
};
#define SP_TOWNSPERSON_FIGURE(NAME, REF)                              \
    const Figure NAME{#REF, [](player& p) { return p._##REF->Anim; }, \
                      [](player& p) { return &p._##REF->talk; }};
SP_TOWNSPERSON_FIGURE(kLbig, lbig)
SP_TOWNSPERSON_FIGURE(kPman, pman)
SP_TOWNSPERSON_FIGURE(kVadi, vadi)
SP_TOWNSPERSON_FIGURE(kHam, ham)
SP_TOWNSPERSON_FIGURE(kNazm, nazm)
SP_TOWNSPERSON_FIGURE(kFre, fre)
SP_TOWNSPERSON_FIGURE(kDudi, dudi)
SP_TOWNSPERSON_FIGURE(kSim, sim)
SP_TOWNSPERSON_FIGURE(kDoc, doc)
#undef SP_TOWNSPERSON_FIGURE
/// The player character: its head's face (talking while att's talking loop runs), its body's animator.
const Figure kPlayer{"att", [](player& p) { return p.Anim; }, nullptr};
/// naser has no script: no face, no animator; his stage is naserTalk of player.
const Figure kNaser{nullptr, nullptr, [](player& p) { return &p.naserTalk; }};
/// The temperature room's door: only its animator.
const Figure kTempRoomDoor{nullptr, [](player& p) { return p.AnimTempDor; }, nullptr};

//--------------------------------------------------------------------------------------------------
// [SECTION] What a step does
//--------------------------------------------------------------------------------------------------

enum class Do {
    Play,   ///< play lines[index]
    CamOn,  ///< talkCams[index] on
    CamOff,
    On,  ///< activate an object (single, or array[index])
    Off,
    Trigger,     ///< trigger `name` on the figure's animator
    Face,        ///< the figure's face := value
    Save,        ///< daveG: the eight story keys written in their order
    Flag,        ///< a flag of player := value (checked after the step, not logged)
    Stage,       ///< the figure's stage := value (checked after the step)
    Piece,       ///< lohCount + 1 (checked after the step)
    BagOpen,     ///< Btn_BagOpen: bag on, the character held
    MapOpen,     ///< Btn_MapOpen: map on, map button off, ef[25]
    SmokeOff,    ///< fre's smookOff inside the café: ef[45], the smoke stops
    PlayOne,     ///< play a single sound of player
    Stop,        ///< stop lines[index] while it can still be heard
    CheckCamOn,  ///< checkCams[index] on
    CheckCamOff,
    AllOn,  ///< every object of an array on, first to last
    AllOff,
    ExitView,     ///< BTNexitCheckCam: every checkCams off, first to last; btnExitCheck, safeboxUI,
                  ///< heaterUI, tempUI and objs[23] off; dontMove false; the kiosk's stop_K
    KioskPiece,   ///< the kiosk's own source plays audioClips[index]
    KioskNext,    ///< the kiosk's closing sound after a piece (nextk)
    KioskClick,   ///< the kiosk's button click (auBtn)
    GameOverOff,  ///< the club shooter's game-over notice hidden by StopUIGame
    Destroyed,    ///< an object made from a template (a bullet, an enemy) destroyed, by name
    DeleteStory,  ///< DelStoryRoad: the eight story keys removed in their order
    LoadScene,    ///< the game scene loaded again at the end of the step's frame (checked, not logged)
    Holds,        ///< a condition on player true from this step on (checked after the step)
};

struct Act {
    Do what;
    player::Sounds player::*lines = nullptr;
    player::Objects player::*array = nullptr;
    engine::GameObject* player::*single = nullptr;
    size_t index = 0;
    const Figure* who = nullptr;
    const char* name = nullptr;
    int32_t value = 0;
    bool player::*flag = nullptr;
    std::vector<std::pair<const char*, int32_t>> keys = {};  ///< Save: the keys written non-zero
    engine::AudioSource* player::*sound = nullptr;
    bool (*holds)(player&) = nullptr;  ///< Holds: the condition, `name` says what it is
};

Act play(player::Sounds player::*lines, size_t i) {
    return {.what = Do::Play, .lines = lines, .index = i};
}
Act auT(size_t i) {
    return play(&player::auT, i);
}
Act auLb(size_t i) {
    return play(&player::auLb, i);
}
Act auPm(size_t i) {
    return play(&player::auPm, i);
}
Act auLv(size_t i) {
    return play(&player::auLv, i);
}
Act auLa(size_t i) {
    return play(&player::auLa, i);
}
Act auLn(size_t i) {
    return play(&player::auLn, i);
}
Act auMa(size_t i) {
    return play(&player::auMa, i);
}
Act auLd(size_t i) {
    return play(&player::auLd, i);
}
Act auLc(size_t i) {
    return play(&player::auLc, i);
}
Act auDc(size_t i) {
    return play(&player::auDc, i);
}
Act auN(size_t i) {
    return play(&player::auN, i);
}
Act ef(size_t i) {
    return play(&player::ef, i);
}
Act camOn(size_t i) {
    return {.what = Do::CamOn, .index = i};
}
Act camOff(size_t i) {
    return {.what = Do::CamOff, .index = i};
}
Act on(engine::GameObject* player::*o) {
    return {.what = Do::On, .single = o};
}
Act off(engine::GameObject* player::*o) {
    return {.what = Do::Off, .single = o};
}
Act on(player::Objects player::*a, size_t i) {
    return {.what = Do::On, .array = a, .index = i};
}
Act off(player::Objects player::*a, size_t i) {
    return {.what = Do::Off, .array = a, .index = i};
}
Act trigger(const Figure& who, const char* name) {
    return {.what = Do::Trigger, .who = &who, .name = name};
}
Act face(const Figure& who, int32_t v) {
    return {.what = Do::Face, .who = &who, .value = v};
}
Act stage(const Figure& who, int32_t v) {
    return {.what = Do::Stage, .who = &who, .value = v};
}
Act flag(bool player::*f, bool v) {
    return {.what = Do::Flag, .value = v, .flag = f};
}
Act dontMove(bool v) {
    return flag(&player::dontMove, v);
}
Act nowTalking(bool v) {
    return flag(&player::nowTalking, v);
}
Act save(std::initializer_list<std::pair<const char*, int32_t>> keys) {
    return {.what = Do::Save, .keys = keys};
}
const Act startTalk = face(kPlayer, 2);  // _att.startTalk()
const Act StopTalk = face(kPlayer, 1);   // _att.StopTalk()
const Act piece{.what = Do::Piece};      // lohCount := lohCount + 1
const Act bagOpen{.what = Do::BagOpen};
const Act mapOpen{.what = Do::MapOpen};
const Act smookOff{.what = Do::SmokeOff};
Act play(engine::AudioSource* player::*s) {
    return {.what = Do::PlayOne, .sound = s};
}
Act stop(player::Sounds player::*lines, size_t i) {
    return {.what = Do::Stop, .lines = lines, .index = i};
}
Act checkCamOn(size_t i) {
    return {.what = Do::CheckCamOn, .index = i};
}
Act checkCamOff(size_t i) {
    return {.what = Do::CheckCamOff, .index = i};
}
Act allOn(player::Objects player::*a) {
    return {.what = Do::AllOn, .array = a};
}
Act allOff(player::Objects player::*a) {
    return {.what = Do::AllOff, .array = a};
}
Act kioskPiece(size_t i) {
    return {.what = Do::KioskPiece, .index = i};
}
Act holds(const char* what, bool (*condition)(player&)) {
    return {.what = Do::Holds, .name = what, .holds = condition};
}
Act destroyed(const char* name) {
    return {.what = Do::Destroyed, .name = name};
}
const Act exitView = {.what = Do::ExitView};
const Act nextk{.what = Do::KioskNext};
const Act auBtn{.what = Do::KioskClick};
const Act gameOverOff{.what = Do::GameOverOff};
const Act deleteStory{.what = Do::DeleteStory};
const Act loadGameScene{.what = Do::LoadScene};

constexpr double kEnd = -1;  // the block ends with this step

struct Step {
    std::vector<Act> acts;
    double wait;  ///< seconds before the next step; kEnd for the closing step
};

/// Whether a block still runs; it may be asked after the scene has been loaded again.
using Running = std::function<bool()>;

/// How a block begins: a routine of player started directly, as an arrival or a door starts
/// it, or a press on a handler (which then is the block's first step). `prepare` makes the
/// state the block needs before the log records.
struct Start {
    Start(Routine r) : routine(r) {}  // NOLINT: a plain routine is the usual start
    Start(void (*prepare)(GameScene&), Routine r) : routine(r), prepare(prepare) {}
    Start(void (*prepare)(GameScene&), Running (*press)(GameScene&)) : prepare(prepare), press(press) {}
    Routine routine = nullptr;
    void (*prepare)(GameScene&) = nullptr;
    Running (*press)(GameScene&) = nullptr;
};

struct Block {
    const char* label;
    Start start;
    Story story;  ///< what the visit finds
    std::vector<Step> steps;
};
void PrintTo(const Block& b, std::ostream* os) {
    *os << b.label;
}

/// The story keys in the order a save point writes them.
constexpr const char* kStoryKeys[] = {"dv_lbig", "dv_dudi", "dv_vadi", "dv_pman",
                                      "dv_lham", "dv_nazm", "dv_sim",  "dv_doc"};

//--------------------------------------------------------------------------------------------------
// [SECTION] Blocks that begin with a press, and the state they find
//--------------------------------------------------------------------------------------------------

/// The kiosk with three short pieces of its own (3, 5 and 4 s), so that a whole auto play runs
/// in a few seconds: the player's first voice line sources carry the clips (the kiosk takes a
/// carrier's clip and never plays the carrier), each named after its place in the list.
void kioskOfThreePieces(GameScene& g) {
    const double lengths[] = {3, 5, 4};
    game::dklp& k = *test::kiosk(*g.pl);
    k.audioClips.clear();
    for (size_t i = 0; i < std::size(lengths); ++i) {
        engine::AudioSource* carrier = g.pl->auT.at(i);
        carrier->clip.name = "piece " + std::to_string(i);
        carrier->clip.length = lengths[i];
        k.audioClips.push_back(carrier);
    }
}
Running pressAutoPlay(GameScene& g) {
    test::kiosk(*g.pl)->btn_AutoPlay_K();
    return [&g] { return g.eng->scheduler().count(*test::kiosk(*g.pl), "PlayNextClip") > 0; };
}

/// The club screen as its check button leaves it: the character held, the screen and its camera
/// on, the spawner started, the game's music playing.
void clubScreenOpen(GameScene& g) {
    player& p = *g.pl;
    p.dontMove = true;
    p.objs.at(24)->setActive(true);
    p.checkCams.at(9)->object().setActive(true);
    test::clubGame(p)->StartUIGame();
    p.ef.at(47)->play();
}
Running pressClubExit(GameScene& g) {
    g.pl->ExitUIGame();
    return [] { return false; };  // a handler: it is over when it returns
}

/// The end of the story: the final conversation held and saved, the character in door 1's zone,
/// the world music playing.
void atDoorOneAtTheEnd(GameScene& g) {
    for (const char* key : kStoryKeys) g.store().set(key, 2);
    g.pl->dorNum = 1;
    g.pl->ef.at(26)->play();
}
Running pressDoorOne(GameScene& g) {
    g.pl->BTN_Dor();
    return [&g] { return g.eng->scheduler().count(*g.pl, "endStoryDialog") > 0; };
}
/// Five seconds into the closing narration.
void closingNarrationPlays(GameScene& g) {
    atDoorOneAtTheEnd(g);
    g.pl->BTN_Dor();
    g.run(5);
}
Running pressSkipEndDialog(GameScene& g) {
    g.pl->BtnSkipEndDialog();
    // Asked of whichever player the scene holds: the end of the credits loads a fresh one.
    return [&g] { return g.eng->scheduler().count(g.script<player>(), "ToEndTirajGame") > 0; };
}

/// The knife's close-up as the check button leaves it on.
void knifeCloseUpOn(GameScene& g) {
    g.pl->checkCams.at(4)->object().setActive(true);
}
/// The machine closed by an earlier start.
void machineClosedAlready(GameScene& g) {
    g.pl->onceef35 = true;
}
/// The café as its door leaves it for the scene: the scene marked as started, dudi not to be tapped.
void cafeDoorUsed(GameScene& g) {
    g.pl->cafeDemoOnce = true;
    g.pl->_dudi->capsuleCollider->enabled = false;
}

bool narrationStopped(player& p) {
    return p.engine().scheduler().count(p, "endStoryDialog") == 0;
}
bool spawnerStopped(player& p) {
    return p.engine().scheduler().count(*test::clubGame(p), "makeRutine") == 0;
}
bool oneCinemaFind(player& p) {
    return p.cinemaSecFind == 1;
}
bool atStandpoint10(player& p) {
    return engine::distance(p.object().transform().position(), p.Standpoints.at(10)->transform().position()) <
           1e-4f;
}
bool dudiTappable(player& p) {
    return p._dudi->capsuleCollider->enabled;
}
bool massageSceneBegun(player& p) {
    return p.massajDemo == 1;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The timelines
//--------------------------------------------------------------------------------------------------
// "start logshowDelayToOff" has nothing to log at its step (it hides the notice 2 s later, after
// the block), so the piece notice's step reads: icoLog[1] on, ef[38], nowTalking false.

// clang-format off
const std::vector<Block> kBlocks = {
    // talk_Lbig
    {"Lbig_FinalConversation", &player::talk_Lbig, {.lbig = 2}, {
        {{dontMove(true), camOn(1), startTalk, face(kLbig, 2), auT(57), stage(kLbig, 3)}, 10.7},
        {{camOff(1), camOn(0), trigger(kLbig, "talk"), auLb(0)}, 6.1},
        {{camOff(1), camOff(0), trigger(kLbig, "idle"), face(kLbig, 1), StopTalk, dontMove(false)}, kEnd}}},
    {"Lbig_RepeatVisit", &player::talk_Lbig, {.lbig = 1}, {
        {{nowTalking(true), dontMove(true), camOn(1), startTalk, face(kLbig, 2), auT(2)}, 3.5},
        {{camOff(1), camOn(0), trigger(kLbig, "talk"), auLb(3)}, 5.3},
        {{camOff(1), camOff(0), trigger(kLbig, "idle"), face(kLbig, 1), StopTalk, dontMove(false), nowTalking(false)}, kEnd}}},
    {"Lbig_FirstMeeting", &player::talk_Lbig, {.lbig = 0}, {
        {{nowTalking(true), dontMove(true), stage(kLbig, 1), camOn(1), startTalk, face(kLbig, 2), auT(2), trigger(kPlayer, "talk")}, 3.5},
        {{camOff(1), camOn(0), trigger(kLbig, "talk"), auLb(1)}, 4.8},
        {{camOn(1), camOff(0), auT(3)}, 21.3},
        {{camOff(1), camOn(0), auLb(2), save({{"dv_lbig", 1}})}, 23.5},
        {{camOff(1), camOff(0), trigger(kLbig, "idle"), trigger(kPlayer, "idle"), face(kLbig, 1), StopTalk, bagOpen, mapOpen,
          on(&player::mapInfoPoints), nowTalking(false), off(&player::objs, 26)}, kEnd}}},

    // talk_Pman
    {"Pman_BrushOff", &player::talk_Pman, {.lbig = 0}, {
        {{nowTalking(true), dontMove(true), camOn(3), startTalk, face(kPman, 2), auT(51)}, 1.3},
        {{camOff(3), camOn(2), auPm(0)}, 2},
        {{camOff(3), camOff(2), face(kPman, 1), StopTalk, dontMove(false), nowTalking(false)}, kEnd}}},
    {"Pman_FirstConversation", &player::talk_Pman, {}, {
        {{dontMove(true), nowTalking(true), stage(kPman, 1), camOn(3), startTalk, face(kPman, 2), auT(21), trigger(kPlayer, "talk")}, 5.2},
        {{camOff(3), camOn(2), auPm(1)}, 20},
        {{camOn(3), camOff(2), auT(22)}, 9.3},
        {{camOff(3), camOff(2), trigger(kPlayer, "idle"), face(kPman, 1), StopTalk, dontMove(false), nowTalking(false)}, kEnd}}},
    {"Pman_FollowUp", &player::talk_Pman, {.pman = 1, .fixSaba = true}, {
        {{dontMove(true), nowTalking(true), stage(kPman, 2), camOn(3), startTalk, face(kPman, 2), auT(23), trigger(kPlayer, "talk")}, 3.5},
        {{camOff(3), camOn(2), auPm(2)}, 7.3},
        {{camOn(3), camOff(2), auT(24)}, 6.5},
        {{camOff(3), camOn(2), trigger(kPlayer, "idle"), auPm(3)}, 8.17},
        {{camOff(3), camOff(2), face(kPman, 1), StopTalk, dontMove(false), piece, save({{"dv_lbig", 1}, {"dv_pman", 2}}),
          on(&player::tikmap, 0)}, 1},
        {{on(&player::icoLog, 1), ef(38), nowTalking(false)}, kEnd}}},

    // talk_vadi
    {"Vadi_BrushOff", &player::talk_vadi, {.lbig = 0}, {
        {{nowTalking(true), dontMove(true), camOn(5), startTalk, face(kVadi, 2), auT(73)}, 4.2},
        {{camOff(5), camOn(4), auLv(4)}, 9.5},
        {{camOff(5), camOff(4), face(kVadi, 1), StopTalk, dontMove(false), nowTalking(false)}, kEnd}}},
    {"Vadi_Conversation", &player::talk_vadi, {}, {
        {{dontMove(true), stage(kVadi, 1), camOn(5), startTalk, face(kVadi, 2), auT(16)}, 4.8},
        {{camOff(5), camOn(4), auLv(1)}, 10.7},
        {{camOn(5), camOff(4), auT(17)}, 6.1},
        {{camOff(5), camOn(4), auLv(2)}, 15.2},
        {{camOn(5), camOff(4), auT(18)}, 6.1},
        {{camOff(5), camOn(4), auLv(3)}, 18.3},
        {{camOn(5), camOff(4), auT(19)}, 3},
        {{camOff(5), camOff(4), face(kVadi, 1), StopTalk, dontMove(false)}, kEnd}}},

    // talk_lham
    {"Ham_BrushOff", &player::talk_lham, {.lbig = 0}, {
        {{nowTalking(true), dontMove(true), camOn(7), startTalk, face(kHam, 2), auT(29)}, 5.1},
        {{camOff(7), camOn(6), auLa(0)}, 4},
        {{camOff(7), camOff(6), face(kHam, 1), StopTalk, dontMove(false), nowTalking(false)}, kEnd}}},
    {"Ham_FirstConversation", &player::talk_lham, {}, {
        {{dontMove(true), stage(kHam, 1), camOn(7), startTalk, face(kHam, 2), auT(29)}, 4.9},
        {{camOff(7), camOn(6), auLa(3)}, 12.8},
        {{camOn(7), camOff(6), auT(30)}, 5.4},
        {{camOff(7), camOn(6), auLa(4)}, 14},
        {{camOn(7), camOff(6), auT(31)}, 4.2},
        {{camOff(7), camOff(6), face(kHam, 1), StopTalk, dontMove(false)}, kEnd}}},
    {"Ham_FollowUp", &player::talk_lham, {.ham = 1, .fixedHeater = 1}, {
        {{dontMove(true), nowTalking(true), stage(kHam, 2), camOn(7), startTalk, face(kHam, 2), auT(32)}, 3},
        {{camOff(7), camOn(6), auLa(5)}, 3},
        {{camOff(7), camOff(6), face(kHam, 1), StopTalk, dontMove(false), piece, save({{"dv_lbig", 1}, {"dv_lham", 2}}),
          on(&player::tikmap, 2)}, 1},
        {{on(&player::icoLog, 1), ef(38), nowTalking(false)}, kEnd}}},

    // talk_nazm
    {"Nazm_BrushOff", &player::talk_nazm, {.lbig = 0}, {
        {{nowTalking(true), dontMove(true), camOn(9), startTalk, face(kNazm, 2), auT(0)}, 1.5},
        {{camOff(9), camOn(8), auLn(0)}, 3},
        {{camOff(9), camOff(8), face(kNazm, 1), StopTalk, dontMove(false), nowTalking(false)}, kEnd}}},
    {"Nazm_FirstConversation", &player::talk_nazm, {}, {
        {{dontMove(true), stage(kNazm, 1), camOn(9), startTalk, face(kNazm, 2), auT(11)}, 11.5},
        {{camOff(9), camOn(8), auLn(1)}, 41.9},
        {{camOff(9), camOff(8), face(kNazm, 1), StopTalk, dontMove(false)}, kEnd}}},
    {"Nazm_FollowUp", &player::talk_nazm, {.nazm = 1, .cinemaFinds = 3}, {
        {{dontMove(true), nowTalking(true), stage(kNazm, 2), camOn(9), startTalk, face(kNazm, 2), auT(15)}, 23},
        {{camOff(9), camOn(8), auLn(2)}, 11.2},
        {{camOff(9), camOff(8), face(kNazm, 1), StopTalk, dontMove(false), piece, save({{"dv_lbig", 1}, {"dv_nazm", 2}}),
          off(&player::icoCloth), off(&player::icoButton), off(&player::icoKnife), on(&player::tikmap, 5)}, 1},
        {{on(&player::icoLog, 1), ef(38), nowTalking(false)}, kEnd}}},

    // talk_fre, in the café, where her smoke answers her lines
    {"Fre_Conversation", &player::talk_fre, {.inCafe = true}, {
        {{dontMove(true), stage(kFre, 1), camOn(11), startTalk, face(kFre, 2), auT(42)}, 3.2},
        {{camOff(11), camOn(10), auMa(1), trigger(kFre, "talk"), smookOff}, 5.1},
        {{camOn(11), camOff(10), auT(43), trigger(kFre, "idle")}, 2},
        {{camOff(11), camOn(10), auMa(0), trigger(kFre, "talk"), smookOff}, 3.2},
        {{trigger(kFre, "idle"), camOff(11), camOff(10), face(kFre, 1), StopTalk, dontMove(false), auT(44)}, kEnd}}},

    // talk_dudi
    {"Dudi_BrushOff", &player::talk_dudi, {.dudi = 2}, {
        {{nowTalking(true), dontMove(true), startTalk, face(kDudi, 2), auT(0), camOn(13)}, 1},
        {{auLd(0), camOff(13), camOn(12)}, 2},
        {{camOff(13), camOff(12), StopTalk, face(kDudi, 1), dontMove(false), nowTalking(false)}, kEnd}}},
    {"Dudi_TalkOutOfSight", &player::talk_dudi, {.fre = 1}, {
        {{dontMove(true), stage(kDudi, 1), flag(&player::wcTalk, true)}, 1.5},
        {{dontMove(true), auT(45)}, 4},
        {{camOn(14), auLd(1)}, 4},
        {{camOff(14), auT(46)}, 3.5},
        {{camOn(14), auLd(2)}, 4},
        {{camOff(14), dontMove(false)}, kEnd}}},
    {"Dudi_FollowUp", &player::talk_dudi, {.dudi = 1, .cafeDone = true}, {
        {{dontMove(true), stage(kDudi, 2), startTalk, face(kDudi, 2), auT(0), trigger(kPlayer, "talk"), camOn(13)}, 1},
        {{auLd(3), camOff(13), camOn(12)}, 4},
        {{camOn(13), camOff(12), auT(47)}, 14.5},
        {{camOff(13), camOn(12), auLd(4)}, 8.2},
        {{camOn(13), camOff(12), auT(48)}, 6.5},
        {{camOff(13), camOn(12), trigger(kPlayer, "idle"), auLd(5)}, 19.9},
        {{camOff(13), camOff(12), StopTalk, face(kDudi, 1), dontMove(false)}, kEnd}}},

    // talk_sim
    {"Sim_BrushOff", &player::talk_sim, {.lbig = 0}, {
        {{nowTalking(true), dontMove(true), startTalk, face(kSim, 2), auT(0), camOn(16)}, 1.2},
        {{auLc(0), camOff(16), camOn(15)}, 1.5},
        {{camOff(16), camOff(15), StopTalk, face(kSim, 1), dontMove(false), nowTalking(false)}, kEnd}}},
    {"Sim_FirstConversation", &player::talk_sim, {}, {
        {{dontMove(true), stage(kSim, 1), startTalk, face(kSim, 2), auT(4), camOn(16)}, 11.8},
        {{trigger(kSim, "talk"), auLc(1), camOff(16), camOn(15)}, 25.7},
        {{camOff(16), camOff(15), trigger(kSim, "idle"), StopTalk, face(kSim, 1), dontMove(false)}, kEnd}}},
    {"Sim_FollowUp", &player::talk_sim, {.sim = 1, .oil = true, .goz = true}, {
        {{dontMove(true), nowTalking(true), stage(kSim, 2), startTalk, face(kSim, 2), auT(7), camOn(16)}, 5.5},
        {{trigger(kSim, "talk"), auLc(2), camOff(16), camOn(15)}, 5.5},
        {{camOff(16), camOff(15), trigger(kSim, "idle"), piece, save({{"dv_lbig", 1}, {"dv_sim", 2}}), on(&player::tikmap, 6),
          StopTalk, face(kSim, 1), dontMove(false)}, 1},
        {{on(&player::icoLog, 1), ef(38), nowTalking(false)}, kEnd}}},

    // talk_doc
    {"Doc_BrushOff", &player::talk_doc, {.lbig = 0}, {
        {{nowTalking(true), dontMove(true), startTalk, face(kDoc, 2), auT(33), camOn(18)}, 3},
        {{trigger(kDoc, "talk"), auDc(4), camOff(18), camOn(17)}, 1.2},
        {{camOff(18), camOff(17), trigger(kDoc, "idle"), StopTalk, face(kDoc, 1), dontMove(false), nowTalking(false)}, kEnd}}},
    {"Doc_FirstConversation", &player::talk_doc, {}, {
        {{dontMove(true), stage(kDoc, 1), startTalk, face(kDoc, 2), auT(33), camOn(18)}, 3},
        {{trigger(kDoc, "talk"), auDc(1), camOff(18), camOn(17)}, 6},
        {{auT(34), camOn(18), camOff(17)}, 5.3},
        {{auDc(2), camOff(18), camOn(17)}, 15.6},
        {{auT(35), camOn(18), camOff(17), trigger(kDoc, "idle")}, 7.7},
        {{camOff(18), camOff(17), StopTalk, face(kDoc, 1), dontMove(false)}, kEnd}}},
    {"Doc_FollowUp", &player::talk_doc, {.doc = 1, .phone = true}, {
        {{dontMove(true), nowTalking(true), stage(kDoc, 2), startTalk, face(kDoc, 2), auT(40), camOn(18)}, 4},
        {{trigger(kDoc, "talk"), auDc(3), camOff(18), camOn(17)}, 4},
        {{camOff(18), camOff(17), trigger(kDoc, "idle"), off(&player::icoGushi), piece, save({{"dv_lbig", 1}, {"dv_doc", 2}}),
          on(&player::tikmap, 4), StopTalk, face(kDoc, 1), on(&player::objs, 22), dontMove(false)}, 1},
        {{on(&player::icoLog, 1), ef(38), nowTalking(false)}, kEnd}}},

    // talk_naser
    {"Naser_FirstConversation", &player::talk_naser, {.doc = 1}, {
        {{dontMove(true), stage(kNaser, 1), startTalk, auT(36), camOn(20)}, 3.3},
        {{auN(1), camOff(20), camOn(19)}, 5.6},
        {{auT(37), camOn(20), camOff(19)}, 6.4},
        {{auN(2), camOff(20), camOn(19)}, 6.3},
        {{auT(38), camOn(20), camOff(19)}, 2.5},
        {{auN(0), camOff(20), camOn(19)}, 9.3},
        {{camOff(20), camOff(19), auT(41), StopTalk, dontMove(false)}, kEnd}}},
    {"Naser_CarForThePhone", &player::talk_naser, {.doc = 1, .naser = 1, .car = true}, {
        {{dontMove(true), stage(kNaser, 2), startTalk, auT(39), camOn(20)}, 4},
        {{camOff(20), on(&player::blackUI)}, 1.5},
        {{off(&player::blackUI), auN(3), camOff(20), camOn(19), off(&player::objs, 20), on(&player::objs, 21)}, 3},
        {{camOff(19), on(&player::icoGushi), off(&player::icoCar), StopTalk, ef(36), dontMove(false)}, kEnd}}},

    // talk_hotel
    {"Hotel_Remark", &player::talk_hotel, {.sim = 1}, {
        {{flag(&player::onceTalkmm, true), dontMove(true), camOn(21), auT(90), trigger(kPlayer, "talk")}, 8},
        {{trigger(kPlayer, "idle"), ef(48)}, 5.3},
        {{camOff(21), dontMove(false)}, kEnd}}},

    // The puzzles' sequences: the keypad safe's opening and the temperature room's cutscene.
    {"Safe_Opening", &player::safeboxDelay, {.dudi = 2}, {
        {{}, 2},
        {{off(&player::objs, 14)}, 2},
        {{off(&player::objs, 15), dontMove(false), piece, save({{"dv_lbig", 1}, {"dv_dudi", 2}}), on(&player::icoLog, 1),
          ef(38), ef(41), on(&player::tikmap, 3)}, kEnd}}},
    {"TemperatureRoom_Cutscene", &player::tempInside, {.vadi = 1}, {
        {{dontMove(true), trigger(kTempRoomDoor, "open"), on(&player::demoTempCam)}, 3},
        {{dontMove(true), auT(69)}, 9},
        {{off(&player::lohObjTemp)}, 1},
        {{off(&player::demoTempCam), piece, ef(38), ef(41), on(&player::icoLog, 1), on(&player::tikmap, 1), dontMove(false)}, kEnd}}},
    // The recital kiosk: its way in, and the auto play of a list of three pieces.
    {"Kiosk_WayIn", &player::enterToDklpk, {}, {
        {{dontMove(true), checkCamOn(7)}, 3},
        {{on(&player::objs, 23), checkCamOff(7), checkCamOn(8), on(&player::btnExitCheck)}, kEnd}}},
    {"Recital_AutoPlay", {kioskOfThreePieces, pressAutoPlay}, {}, {
        {{auBtn, kioskPiece(0)}, 3},
        {{nextk}, 2},
        {{kioskPiece(1)}, 5},
        {{nextk}, 2},
        {{kioskPiece(2)}, 4},
        {{nextk}, 2},
        {{}, kEnd}}},

    // The club screen's exit. Stopping the game also hides its game-over notice and removes the
    // enemy the spawner made as the game opened, which the shooter does on purpose so that
    // nothing of a closed game is left on its screen.
    {"Club_Exit", {clubScreenOpen, pressClubExit}, {}, {
        {{dontMove(false), off(&player::objs, 24), checkCamOff(9), gameOverOff, destroyed("enemy"),
          holds("the spawner stopped", spawnerStopped), stop(&player::ef, 47)}, kEnd}}},

    // The cutscenes at machines: the cell, the knife, the machine closing (and started again).
    {"Cell_Demo", &player::cellDemo, {.dontMove = true}, {
        {{flag(&player::onceCellDemo, true), checkCamOn(10)}, 1},
        {{auT(91)}, 39.7},
        {{checkCamOff(10), dontMove(false)}, kEnd}}},
    {"Knife_Taken", {knifeCloseUpOn, &player::teakKnifeAfterSee}, {.nazm = 1, .dontMove = true}, {
        {{}, 3},
        {{off(&player::objs, 6), on(&player::icoKnife), ef(36)}, 2},
        {{exitView, off(&player::objs, 7), off(&player::btnCheck), holds("one cinema find", oneCinemaFind)}, kEnd}}},
    {"Machine_Closes", &player::closeSabaMachine, {.fixSaba = true}, {
        {{flag(&player::onceef35, true)}, 2},
        {{off(&player::objs, 4), on(&player::objs, 5), ef(35)}, kEnd}}},
    {"Machine_ClosedAlready", {machineClosedAlready, &player::closeSabaMachine}, {.fixSaba = true}, {
        {{flag(&player::onceef35, true)}, kEnd}}},

    // The cutscenes of the rooms, as their doors start them.
    {"Medical_Demo", &player::demoMedical, {}, {
        {{allOff(&player::docObj), on(&player::blackUI)}, 1.5},
        {{dontMove(true), off(&player::blackUI), on(&player::objs, 17), on(&player::objs, 19), play(&player::auBm0)}, 3},
        {{off(&player::objs, 17), on(&player::objs, 18), auDc(0)}, 5},
        {{off(&player::objs, 18), off(&player::objs, 19), on(&player::blackUI)}, 2},
        {{off(&player::blackUI), allOn(&player::docObj), dontMove(false), flag(&player::demoMedicOnce, true)}, kEnd}}},
    {"Cafe_Demo", {cafeDoorUsed, &player::demoCafeWait}, {.dudi = 1}, {
        {{}, 0.5},
        {{dontMove(true), on(&player::blackUI)}, 1.5},
        {{off(&player::blackUI), on(&player::objs, 8), on(&player::objs, 9)}, 3},
        {{on(&player::objs, 10), off(&player::objs, 9)}, 3},
        {{on(&player::objs, 11), off(&player::objs, 10)}, 4},
        {{off(&player::objs, 11), on(&player::objs, 10)}, 3},
        {{off(&player::objs, 10), off(&player::objs, 8), allOn(&player::lDudiObj), holds("at Standpoints[10]", atStandpoint10),
          on(&player::blackUI)}, 1.5},
        {{off(&player::blackUI), dontMove(false), flag(&player::cafeDemoFinished, true), holds("dudi can be tapped", dudiTappable)}, kEnd}}},
    {"Massage_Demo", &player::massajDemoStart, {}, {
        {{dontMove(true), on(&player::blackUI)}, 1.5},
        {{dontMove(true), off(&player::blackUI), on(&player::massajCam), on(&player::massajMans),
          holds("massajDemo 1", massageSceneBegun), auLa(1)}, 1},
        {{play(&player::auMg)}, 6},
        {{auLa(2)}, 5},
        {{on(&player::blackUI)}, 1.5},
        {{off(&player::blackUI), off(&player::massajCam), off(&player::massajMans), on(&player::waterMan), dontMove(false)}, kEnd}}},

    // The ending: door 1 after the final conversation, then the closing panel's button and the
    // credits, whose end erases the saved story and loads the game scene again.
    {"Ending_ClosingNarration", {atDoorOneAtTheEnd, pressDoorOne}, {.lbig = 3}, {
        {{stop(&player::ef, 26), ef(50), on(&player::objs, 27)}, 1},
        {{dontMove(true)}, 105},
        {{}, kEnd}}},
    {"Ending_Credits", {closingNarrationPlays, pressSkipEndDialog}, {.lbig = 3}, {
        {{stop(&player::ef, 50), holds("the narration stopped", narrationStopped), dontMove(true), off(&player::objs, 27),
          on(&player::objs, 28)}, 214},
        {{deleteStory, loadGameScene}, kEnd}}},
};
// clang-format on

//--------------------------------------------------------------------------------------------------
// [SECTION] Playing a table against the game
//--------------------------------------------------------------------------------------------------

/// Game time of the first frame at or after `t`: where a wait that falls due at `t` resumes.
Ticks frameAtOrAfter(Ticks t, int stepsPerSecond) {
    auto frameTime = [&](int64_t n) { return n * engine::kTicksPerSecond / stepsPerSecond; };
    int64_t n = t * stepsPerSecond / engine::kTicksPerSecond;
    while (frameTime(n) < t) ++n;
    return frameTime(n);
}

Event event(Ticks at, EventKind kind, const engine::GameObject& o, std::string detail = {}) {
    Event e;
    e.time = at;
    e.kind = kind;
    e.subject = o.name();
    e.detail = std::move(detail);
    return e;
}

/// An object switched on or off; one that carries a camera (a cutscene's) is logged as a camera.
Event activation(Ticks at, const engine::GameObject& o, bool on) {
    bool cam = o.get<engine::Camera>() != nullptr;
    EventKind kind = on ? (cam ? EventKind::CameraOn : EventKind::ObjectOn)
                        : (cam ? EventKind::CameraOff : EventKind::ObjectOff);
    return event(at, kind, o);
}

void playEvent(std::vector<Event>& out, Ticks at, const engine::AudioSource& s) {
    out.push_back(event(at, EventKind::SoundStarted, s.object(), s.clip.name));
}

/// What one act writes into the log at game time `at`.
void expectedEvents(const Act& a, Ticks at, player& p, std::vector<Event>& out) {
    switch (a.what) {
        case Do::Play:
            playEvent(out, at, *(p.*a.lines).at(a.index));
            break;
        case Do::CamOn:
            out.push_back(event(at, EventKind::CameraOn, p.talkCams.at(a.index)->object()));
            break;
        case Do::CamOff:
            out.push_back(event(at, EventKind::CameraOff, p.talkCams.at(a.index)->object()));
            break;
        case Do::On:
        case Do::Off:
            out.push_back(
                activation(at, a.single ? *(p.*a.single) : *(p.*a.array).at(a.index), a.what == Do::On));
            break;
        case Do::Trigger:
            out.push_back(event(at, EventKind::Trigger, a.who->animator(p)->object(), a.name));
            break;
        case Do::Face: {
            Event e;
            e.time = at;
            e.kind = EventKind::Face;
            e.subject = a.who->face;
            e.value = a.value;
            out.push_back(e);
            break;
        }
        case Do::Save:
            for (const char* key : kStoryKeys) {
                Event e;
                e.time = at;
                e.kind = EventKind::StoreSet;
                e.subject = key;
                for (auto [k, v] : a.keys)
                    if (std::string(k) == key) e.value = v;
                out.push_back(e);
            }
            break;
        case Do::BagOpen:
            out.push_back(event(at, EventKind::ObjectOn, *p.bag));
            break;
        case Do::MapOpen:
            out.push_back(event(at, EventKind::ObjectOn, *p.map));
            out.push_back(event(at, EventKind::ObjectOff, *p.mapbtn));
            playEvent(out, at, *p.ef.at(25));
            break;
        case Do::SmokeOff:
            playEvent(out, at, *p.ef.at(45));
            break;
        case Do::PlayOne:
            playEvent(out, at, *(p.*a.sound));
            break;
        case Do::Stop: {
            const engine::AudioSource& s = *(p.*a.lines).at(a.index);
            out.push_back(event(at, EventKind::SoundStopped, s.object(), s.clip.name));
            break;
        }
        case Do::CheckCamOn:
            out.push_back(event(at, EventKind::CameraOn, p.checkCams.at(a.index)->object()));
            break;
        case Do::CheckCamOff:
            out.push_back(event(at, EventKind::CameraOff, p.checkCams.at(a.index)->object()));
            break;
        case Do::AllOn:
        case Do::AllOff:
            for (engine::GameObject* o : p.*a.array) out.push_back(activation(at, *o, a.what == Do::AllOn));
            break;
        case Do::ExitView:
            for (engine::Camera* c : p.checkCams) out.push_back(event(at, EventKind::CameraOff, c->object()));
            for (engine::GameObject* o : {p.btnExitCheck, p.safeboxUI, p.heaterUI, p.tempUI, p.objs.at(23)})
                out.push_back(event(at, EventKind::ObjectOff, *o));
            break;
        case Do::KioskPiece:
            out.push_back(event(at, EventKind::SoundStarted, test::kiosk(p)->object(),
                                test::kiosk(p)->audioClips.at(a.index)->clip.name));
            break;
        case Do::KioskNext:
            playEvent(out, at, *test::kiosk(p)->nextk);
            break;
        case Do::KioskClick:
            playEvent(out, at, *test::kiosk(p)->auBtn);
            break;
        case Do::GameOverOff:
            out.push_back(event(at, EventKind::ObjectOff, *test::clubGame(p)->gameover));
            break;
        case Do::Destroyed: {
            Event e;
            e.time = at;
            e.kind = EventKind::ObjectDestroyed;
            e.subject = a.name;
            out.push_back(e);
            break;
        }
        case Do::DeleteStory:
            for (const char* key : kStoryKeys) {
                Event e;
                e.time = at;
                e.kind = EventKind::StoreRemoved;
                e.subject = key;
                out.push_back(e);
            }
            break;
        case Do::Flag:
        case Do::Stage:
        case Do::Piece:
        case Do::Holds:
        case Do::LoadScene:
            break;  // state, not logged
    }
}

/// Puts a step's faces after its other entries, in name order: a face is read when a step (or a
/// step nested in it, as the head's loops are) ends, so its place among the other entries of
/// the same step says nothing.
std::vector<std::string> lines(std::vector<Event> events) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        bool fa = a.kind == EventKind::Face, fb = b.kind == EventKind::Face;
        if (a.time != b.time) return a.time < b.time;
        if (fa != fb) return fb;
        return fa && a.subject < b.subject;
    });
    std::vector<std::string> out;
    for (const Event& e : events) out.push_back(engine::describe(e));
    return out;
}

/// The flags, stages and piece count a block has set so far, to compare after each step.
struct Expected {
    std::vector<std::pair<bool player::*, bool>> flags;
    std::vector<std::pair<const Figure*, int32_t>> stages;
    std::vector<const Act*> conditions;
    int32_t pieces = 0;

    void apply(const Act& a) {
        auto setFlag = [&](bool player::*f, bool v) {
            for (auto& [which, value] : flags)
                if (which == f) return void(value = v);
            flags.push_back({f, v});
        };
        if (a.what == Do::Flag) setFlag(a.flag, a.value != 0);
        if (a.what == Do::BagOpen) setFlag(&player::dontMove, true);
        if (a.what == Do::Piece) ++pieces;
        if (a.what == Do::ExitView) setFlag(&player::dontMove, false);
        if (a.what == Do::Holds) conditions.push_back(&a);
        if (a.what == Do::Stage) {
            for (auto& [who, value] : stages)
                if (who == a.who) return void(value = a.value);
            stages.push_back({a.who, a.value});
        }
    }
};

/// Equal timelines, or the first entry where they part and both of them in full, one entry a line.
::testing::AssertionResult sameTimeline(const std::vector<std::string>& actual,
                                        const std::vector<std::string>& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    auto at = [](const std::vector<std::string>& v, size_t k) { return k < v.size() ? v[k] : "(nothing)"; };
    auto message = ::testing::AssertionFailure();
    message << "entry " << i + 1 << ": expected " << at(expected, i) << ", found " << at(actual, i)
            << "\nexpected:";
    for (const auto& line : expected) message << "\n  " << line;
    message << "\nfound:";
    for (const auto& line : actual) message << "\n  " << line;
    return message;
}

/// The flags the timelines set, by name, for messages.
struct FlagName {
    bool player::*flag;
    const char* name;
};
const FlagName kFlagNames[] = {{&player::dontMove, "dontMove"},
                               {&player::nowTalking, "nowTalking"},
                               {&player::wcTalk, "wcTalk"},
                               {&player::onceTalkmm, "onceTalkmm"},
                               {&player::onceCellDemo, "onceCellDemo"},
                               {&player::onceef35, "onceef35"},
                               {&player::demoMedicOnce, "demoMedicOnce"},
                               {&player::cafeDemoFinished, "cafeDemoFinished"}};
const char* flagName(bool player::*f) {
    for (const FlagName& n : kFlagNames)
        if (n.flag == f) return n.name;
    return "a flag of player";
}

class Timelines : public ::testing::TestWithParam<Block> {};

TEST_P(Timelines, EveryStepAtItsTime) {
    const Block& b = GetParam();
    GameScene g;
    g.play();
    b.story.applyTo(*g.pl);
    if (b.start.prepare) b.start.prepare(g);
    player* p = g.pl;
    engine::EventLog& log = g.backend.events();
    g.watchFaces();

    // The entries a conversation does not make: the status tick shows the bag, help, pause and
    // show buttons as dontMove allows, every half second; the save notice hides itself after 3 s;
    // fre's smoking animation lights her smoke (ef[46]) on its own rhythm.
    const std::vector<const engine::GameObject*> notOurs = {
        p->btnBag, p->btnhlp, p->btnPause, p->btnReveal, p->daveLog, &p->ef.at(46)->object()};

    // Alternates the steps with their checks, from the game time the visit starts at.
    const int fps = g.eng->clock().stepsPerSecond;
    int32_t piecesBefore = p->lohCount;
    std::vector<Event> expected;
    Expected state;
    Ticks at = g.eng->clock().now;
    std::optional<Ticks> loadedAt;  // when the block loaded the game scene again
    log.start();
    Running running;
    if (b.start.press) {
        running = b.start.press(g);
    } else {
        engine::SequenceId id = g.start(b.start.routine);
        running = [&g, id] { return g.eng->scheduler().isRunning(id); };
    }
    for (size_t k = 0; k < b.steps.size(); ++k) {
        const Step& step = b.steps[k];
        if (k > 0) {
            // The block runs on through every frame up to its next step: a block that ends early
            // is caught even where its next step logs nothing.
            at = frameAtOrAfter(at + engine::secondsToTicks(b.steps[k - 1].wait), fps);
            while (g.eng->clock().now < at) {
                ASSERT_TRUE(running()) << "the block ended at " << g.now() << " s, before step " << k + 1;
                g.eng->runFrame();
            }
        }
        bool loads = false;
        for (const Act& a : step.acts) {
            expectedEvents(a, at, *p, expected);
            state.apply(a);
            loads = loads || a.what == Do::LoadScene;
        }
        SCOPED_TRACE("after step " + std::to_string(k + 1));
        if (loads) {
            // The load happens once the frame has finished; what is checked from here on is the
            // fresh scene's.
            player* fresh = &g.script<player>();
            ASSERT_NE(fresh, p) << "the game scene has not been loaded again";
            p = g.pl = fresh;
            loadedAt = at;
            state = {};
            piecesBefore = p->lohCount;
        }
        for (auto [f, v] : state.flags) EXPECT_EQ(p->*f, v) << flagName(f);
        for (auto [who, v] : state.stages) EXPECT_EQ(*who->stage(*p), v) << "the stage";
        for (const Act* c : state.conditions) EXPECT_TRUE(c->holds(*p)) << c->name;
        EXPECT_EQ(p->lohCount, piecesBefore + state.pieces) << "lohCount";
    }
    EXPECT_FALSE(running()) << "the block goes on after its closing step";
    log.stop();

    // After a load, what the fresh scene does as it starts is not the block's.
    std::vector<const engine::GameObject*> fresh;
    if (loadedAt)
        for (const auto& o : g.eng->scene()->objects()) fresh.push_back(o.get());
    auto isFresh = [&](const Event& e) {
        return loadedAt && e.time >= *loadedAt &&
               std::find(fresh.begin(), fresh.end(), e.object) != fresh.end();
    };
    std::vector<Event> actual;
    for (const Event& e : log.events())
        if (std::find(notOurs.begin(), notOurs.end(), e.object) == notOurs.end() && !isFresh(e))
            actual.push_back(e);
    EXPECT_TRUE(sameTimeline(lines(actual), lines(expected)));
}

INSTANTIATE_TEST_SUITE_P(EveryTimedBlock, Timelines, ::testing::ValuesIn(kBlocks),
                         [](const ::testing::TestParamInfo<Block>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
