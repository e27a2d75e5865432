// The player controller: the hub of the game, on the player character's object. It holds the
// character's walking state, the wired tables of cameras, points, sounds and world objects,
// the numbers the trigger zones offer, the story flags, the puzzle state, and references to
// the scripts it drives. Other scripts read and write these fields directly.
//
// This header is the table of contents of the controller: one section per part of the game,
// each naming the file that holds its code, in the order the player's parts are registered.
// Each part's handlers and named sequences are registered by its own describe… function in
// that file; player::describe calls the world's, flow/game.cpp adds the higher folders' after
// it. The world starts their sequences by name (world/started_sequences.h) and holds their
// scripts by the interfaces of shared/ (club_game.h, kiosk.h, save_points.h). Fields are
// declared with the part that owns them; the order of the fields in the scene format is the
// order of player::describe (world/player.cpp), which must not change.
//
//   Start-up and wiring ........ world/player.cpp
//   Walking and arrivals ....... world/walking.cpp
//   Zones ...................... world/zones.cpp
//   Passages ................... world/passages.cpp
//   Inspection views ........... world/inspection.cpp
//   Status tick ................ world/status.cpp (and the bag and map buttons, the notices' timer)
//   Items and bag .............. puzzles/bag.cpp (pickup, the bag's icons)
//   Safe ....................... puzzles/keypad_safe.cpp (a solved panel closes with BTNexitCheckCam)
//   Heater and temperature panel puzzles/heater.cpp
//   Console .................... puzzles/console.cpp (its links and the codes: puzzles/settings.h)
//   Conversations .............. characters/conversations.cpp, characters/talk_*.cpp
//   Cutscenes .................. characters/cutscenes_machines.cpp, characters/cutscenes_rooms.cpp
//   Save notice ................ save/dave.cpp
//   Shooter hand-off ........... activities/shooter.cpp (with the club shooter)
//   Recital kiosk's way in ..... activities/recital.cpp (with the recital player)
//   Ending ..................... activities/ending.cpp, activities/credits.cpp (the roll)
//   What can be tapped ......... world/reveal.cpp (the list the window marks while it is asked for)
//
// Wired arrays are reached by fixed index; the indices the code names are in world/indices.h.
// The scripts it holds are declared in shared/ (their code lives in their own folders).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/registry.h"
#include "engine/script.h"
#include "engine/window_hooks.h"
#include "world/indices.h"

namespace game {

class att;
class lbig;
class pman;
class vadi;
class ham;
class nazm;
class fre;
class dudi;
class sim;
class doc;
class Kiosk;
class ClubGame;
class SavePoints;

class player : public engine::Script {
public:
    using GO = engine::GameObject*;
    using Objects = std::vector<engine::GameObject*>;
    using Sounds = std::vector<engine::AudioSource*>;
    using Cameras = std::vector<engine::Camera*>;
    using Sequence = engine::Sequence;

    // ==== Start-up and wiring (world/player.cpp) ==============================================
    static constexpr const char* kClassName = "player";
    /// Every field in the scene format's order, then each part's handlers.
    static void describe(engine::Registrar<player>& r);
    void created() override;
    /// Agent and animator, the status tick (first tick now), the face material, the seconds.
    void started() override;
    /// Counts whole seconds in `timer`, for as long as the scene runs.
    Sequence timerCount();

    engine::NavAgent* agent = nullptr;        ///< the character's own agent, fetched at start-up
    engine::Animator* Anim = nullptr;         ///< the body: float "speed", triggers "talk", "idle"
    std::vector<engine::Material*> material;  ///< face materials; entry 0 is put on at start-up
    int32_t x = 0;                            ///< index of the face material shown; 0 at start-up
    engine::Renderer* rend = nullptr;         ///< the renderer of the character's own face
    int32_t timer = 0;                        ///< whole seconds since start-up; nothing reads it

    // The tables every part reaches by fixed index (named entries: world/indices.h).
    Cameras cameras;  ///< the fixed world cameras (WorldCam); a switch leaves exactly one on
    Sounds ef;        ///< sound effects, background sounds and footsteps (Sfx, kDoorSounds)
    Sounds auT;       ///< the player character's voice lines (VoiceLine; conversations' own)
    Objects objs;     ///< story props and panels the story switches (Prop)

    // The scripts the controller drives; the townspeople's `talk` are the story stages.
    att* _att = nullptr;  ///< the player character's own head: its face loops
    lbig* _lbig = nullptr;
    pman* _pman = nullptr;
    vadi* _vadi = nullptr;
    ham* _ham = nullptr;
    nazm* _nazm = nullptr;
    fre* _fre = nullptr;
    dudi* _dudi = nullptr;
    sim* _sim = nullptr;
    doc* _doc = nullptr;

    // ==== Walking and arrivals (world/walking.cpp) ============================================
    /// Registers the walking handlers and the restore placement.
    static void describeWalking(engine::Registrar<player>& r);
    /// A tap casts a ray and orders a walk, a tapped townsperson sends the character to its
    /// stand point, and an arrival faces its look point and starts its routine.
    void update() override;
    /// The main camera turns toward `viewFollow`.
    void lateUpdate() override;
    /// Button: holds the character (nothing here lets it go).
    void Btn_dontMovetrue();
    /// Button: holds the character for 0.5 s, so that the same touch orders no walk.
    void Btn_UnMoveTuch();
    Sequence UnMoveTuchDelay();
    /// The restore placement: the character at points[34], facing Lookpoints[12], cameras[10].
    void playerGoHotelPoint();
    /// Animation events of the walk cycle: the two footsteps.
    void oneStepAU();
    void twoStepAU();
    /// Puts the character at a point: agent off, move, agent on.
    void moveDirect(engine::GameObject* point);
    /// Turns the character toward a point's x and z, at its own height.
    void face(engine::GameObject* point);
    /// Where a tap whose ray is `ray` walks the character when the ray meets, no farther than
    /// `reach`, what a zone offering its button now holds (zoneThings): that zone's stand target.
    std::optional<engine::Vec3> tappedZoneStand(const engine::Ray& ray, float reach) const;

    engine::RaycastHit hit;   ///< the last tap's ray-cast result (kept when a ray hits nothing)
    std::string hitname;      ///< name of the object the last tap hit; "non" once a walk is ordered
    float speed = 0;          ///< walking speed as a fraction of the agent's top speed
    bool dontMove = false;    ///< the character is held: taps order no walk; bag, help, pause hide
    GO viewFollow = nullptr;  ///< the point the main camera turns toward after every frame
    bool isPointOrd = false;  ///< a walk to a stand point waits for its arrival action
    int32_t hitNumber = 0;    ///< the arrival action (1..12) of that walk, a row of kArrivals
    Objects Standpoints;      ///< where it stands: the arrivals' (kHitNames); inspections 2, 3, 6, 8, …
    Objects Lookpoints;       ///< 0..11 what each arrival faces; LookPoint::kRestore

    // ==== Zones (world/zones.cpp) =============================================================
    // No handlers: the engine calls these as the character enters and leaves trigger volumes.
    /// Camera zones switch the world camera; door, info, check and pickup zones offer a button.
    void triggerEnter(engine::Collider& other) override;
    /// Leaving any zone hides the four offered buttons.
    void triggerExit(engine::Collider& other) override;

    GO btnLook = nullptr;   ///< look button: a door's or info board's close-up
    GO btnCheck = nullptr;  ///< check button: an inspection
    GO btnDor = nullptr;    ///< door button
    GO btnHand = nullptr;   ///< hand button: take an item
    int32_t dorNum = 0;     ///< door offered by the zone the character stands in (door table); 0 none
    int32_t infoNum = 0;    ///< info board offered (1..6); 0 none
    int32_t checkNum = 0;   ///< inspection offered (1..10); never reset to 0
    int32_t icoNum = 0;     ///< item offered (pickup table: fuses 3, 32; gears 2, 22; …); never reset

    // ==== Passages (world/passages.cpp) =======================================================
    /// Registers the door button and the door sequences.
    static void describePassages(engine::Registrar<player>& r);
    /// Button: runs the door table's row for `dorNum` (or a locked door's).
    void BTN_Dor();
    /// The black cover for 1 s.
    Sequence dorDelay();
    /// The door sound pairs, rows 0..4 of kDoorSounds.
    Sequence auDor1();
    Sequence auDor2();
    Sequence auDor3();
    Sequence auDor4();
    Sequence auDor5();
    /// Starts one of the player's sequences by its registered name (world/started_sequences.h).
    void startSequence(std::string_view name);

    Objects points;                            ///< 0..33, 35 the doors' arrival points; Point::kRestore
    GO blackUI = nullptr;                      ///< full-screen black cover
    engine::VideoPlayer* vidClub = nullptr;    ///< the club's screen, on behind door 11
    engine::VideoPlayer* vidCinema = nullptr;  ///< the cinema's screen, on behind door 17
    bool onceauT1 = false;                     ///< the remark at door 2 has been said

private:
    Sequence doorSounds(size_t pair);

public:
    // ==== Inspection views (world/inspection.cpp) =============================================
    /// Registers the look and check buttons, their exits and the door close-up's timer.
    static void describeInspection(engine::Registrar<player>& r);
    /// Button (look): the close-up of the door `dorNum` for 2.5 s, and of the info board
    /// `infoNum` until its exit button; both when both are offered. Holds the character.
    void BTNinfoCam();
    /// Button: closes an info board's close-up and lets the character go.
    void BTNexitInfoCam();
    /// Button (check): opens the inspection `checkNum`: a puzzle's panel, the machine, the
    /// generator, a close-up, a cutscene or the club's game. Holds the character.
    void BTNcheck();
    /// Button: closes an inspection (its cameras, the puzzles' panels, the recital) and lets the
    /// character go. The puzzles close themselves with it too.
    void BTNexitCheckCam();
    /// A door's close-up: hides the look button, and 2.5 s later every look close-up is off.
    Sequence infoCamDelay();
    /// Starts one of the player's cutscenes (the knife, the machine, the cell) by its
    /// registered name (world/started_sequences.h); its first step runs before this returns.
    void startCutscene(std::string_view name);
    // The rows' own steps.
    void fitMachine();  ///< the machine takes the fuses and gears carried (inspection 5)
    /// The machine's notice `notice` (`icoLog`) for 2 s, its "{in}" the parts in the machine.
    void showMachineNotice(size_t notice, int32_t in);
    void feedGenerator();  ///< the generator takes the oil and goz carried (inspection 7)
    void heaterRemark();   ///< one time in two, a remark at the broken heater (inspection 4)
    void closeUpRemark();  ///< one time in two, a remark at the close-up of inspection 8

    Cameras infCams;            ///< look close-ups: doors 1..16, 21, 22, 25; boards 19, 20, 23, 24, 26, 27
    Cameras checkCams;          ///< inspection close-ups (0..6, 9); 7, 8 the recital; 10 the cell
    GO btnExitInfo = nullptr;   ///< exit button of an info board's view
    GO btnExitCheck = nullptr;  ///< exit button of an inspection view
    bool fixSaba = false;       ///< the machine has both gears and both fuses
    bool jenHasOil = false;     ///< the generator has been given the oil
    bool jenHasGoz = false;     ///< the generator has been given the goz, its second supply
    Kiosk* _dklp = nullptr;     ///< the recital player in the music room (dklp)

private:
    /// The machine's notices' words as the scene gives them, "{in}" not filled in yet: whole, fitted.
    std::string machineNoticeWords_[2];

public:
    // ==== Status tick (world/status.cpp) ======================================================
    /// Registers the tick, the bag and map buttons and the notices' timer.
    static void describeStatus(engine::Registrar<player>& r);
    /// The half-second status tick: its first step runs at once, inside start-up.
    Sequence halfUpdate();
    // The on-screen bag and map buttons and the notices' timer: the town's screen furniture,
    // used by the bag, the puzzles and the conversations alike.
    /// Button: opens the bag; holds the character and stops a walk where it is.
    void Btn_BagOpen();
    /// Button: closes the bag, lets the character go, silences the voice lines.
    void Btn_BagClose();
    /// Buttons: the map opens and closes; walking goes on as it was.
    void Btn_MapOpen();
    void Btn_MapClose();
    /// Hides every pickup notice (icoLog) 2 s after it starts.
    Sequence logshowDelayToOff();

    Objects trans;            ///< the two sound emitters (Emitter) whose distance sets a volume
    float disJaroo = 0;       ///< distance to trans[0] at the last tick
    float disMotor = 0;       ///< distance to trans[1] (the machine) at the last tick
    float disStep = 0;        ///< distance to the main camera at the last tick
    float sndj = 0;           ///< volume chosen for ef[1] (kept on a whole distance)
    float sndm = 0;           ///< volume chosen for ef[35]
    float sndstep = 0;        ///< volume chosen for the footsteps ef[19], ef[20]
    bool oncetalk88 = false;  ///< the seventh piece has opened the final conversation
    GO btnBag = nullptr;      ///< bag button, shown while the character may move
    GO btnhlp = nullptr;      ///< help button, likewise
    GO btnPause = nullptr;    ///< pause button, likewise
    std::vector<engine::TextLabel*> textIco;  ///< the bag's counters (Counter)

private:
    /// One status tick (heater, counters, buttons, the seventh piece, sounds by distance).
    void statusTick();

public:
    // ==== Items and bag (puzzles/bag.cpp) =====================================================
    /// Registers the hand button and the bag's icons.
    static void describeBag(engine::Registrar<player>& r);
    /// Button (take): takes the item `icoNum` offers into the bag, with its counter, notice,
    /// line and sound; the item leaves the world for good.
    void Btn_Hand();
    /// Buttons: the ten bag icons in bag order (loh, gear, fuse, knife, cloth, button, oil, goz,
    /// car, gushi); each cuts off any line of the character and says its item's description.
    void Btn_Ico1();
    void Btn_Ico2();
    void Btn_Ico3();
    void Btn_Ico4();
    void Btn_Ico5();
    void Btn_Ico6();
    void Btn_Ico7();
    void Btn_Ico8();
    void Btn_Ico9();
    void Btn_Ico10();

private:
    /// The description of the bag icon `icon` (0 for icoLoh .. 9 for icoGushi).
    void describeItem(size_t icon);

public:
    Objects colTake;                  ///< the nine pickup volumes "colTake0".."colTake8" (Item)
    Objects objTake;                  ///< the nine item models lying in the world, same indices
    GO bag = nullptr, map = nullptr;  ///< the bag and map panels
    GO mapbtn = nullptr;              ///< the map's open button, hidden while the map is open
    GO mapInfoPoints = nullptr;       ///< the map's points of interest, shown from the first meeting
    /// The character's pins on the map, an arrow each way it may face (Heading): the one it
    /// faces shows, the others are hidden (after every frame's walk).
    Objects mapHeadings;
    // The ten bag icons, in bag order; "loh" is a piece, "goz" the generator's second supply,
    // "gushi" the phone.
    GO icoLoh = nullptr, icoGear = nullptr, icoFuse = nullptr, icoKnife = nullptr, icoCloth = nullptr,
       icoButton = nullptr, icoOil = nullptr, icoGoz = nullptr, icoCar = nullptr, icoGushi = nullptr;
    Objects icoLog;             ///< pickup notices (Notice); 2..9 the items' own
    int32_t gearCount = 0;      ///< gears in the bag, not yet fitted
    int32_t fuseCount = 0;      ///< fuses in the bag, not yet fitted
    int32_t lohCount = 0;       ///< pieces found (seven open the final conversation)
    Objects tikmap;             ///< the map marks, one per piece (PieceMark)
    int32_t cinemaSecFind = 0;  ///< how many of the three cinema finds (button, cloth, knife) are in

    // ==== Safe (puzzles/keypad_safe.cpp) ======================================================
    /// Registers the keypad's keys, its check button and the opening sequence.
    static void describeSafe(engine::Registrar<player>& r);
    /// Button of each key: appends the key's text (whatever it is) to inputNumber; the display
    /// shows as much of its end as fits.
    void OnNumberClicked(const std::string& number);
    /// Button: the input, whole, against the safe's code (puzzles/settings.h). Right: the safe
    /// opens, its view closes and safeboxDelay runs; wrong: a buzz and now and then a remark.
    /// Either way the input is emptied.
    void OnCheckButtonClicked();
    /// The opening: the bolts go at 2 s, the piece is handed over at 4 s.
    Sequence safeboxDelay();
    /// Continue with dudi's milestone, whose piece is the safe's: the safe stands open and
    /// empty, and its check zone goes with the closed door, so the piece cannot be won again.
    void restoreSafeOpened();

    GO safeboxUI = nullptr;                    ///< the keypad safe's panel
    engine::TextLabel* displayText = nullptr;  ///< shows inputNumber (its end, when it is long)
    std::string inputNumber;                   ///< keys pressed since the last check; "" when created

    // ==== Heater and temperature panel (puzzles/heater.cpp) ===================================
    /// Registers the heater's valves and switches, the panel's buttons and the room's cutscene.
    static void describeHeater(engine::Registrar<player>& r);
    /// Buttons: valves 1..3 and switches 4, 5 each toggle, adding or taking away their heat.
    /// The status tick shows the heat and fixes the heater when it stands at 37.
    void btnVal1();
    void btnVal2();
    void btnVal3();
    void btnVal4();
    void btnVal5();
    /// Buttons: the temperature panel's digits 1..4; each counts once per attempt.
    void btnTmp1();
    void btnTmp2();
    void btnTmp3();
    void btnTmp4();
    /// Button: confirms the digits against the panel's order (puzzles/settings.h); nothing
    /// once the temperature is set.
    void btnTmp5();
    /// The temperature room's cutscene: the door opens at once, the piece is counted at 13 s.
    Sequence tempInside();
    /// Continue with vadi's milestone: the panel shows the right order lit, as a solved panel
    /// does in play (tempFix, set by the same restore, keeps its confirm from counting again).
    void restoreTemperatureSet();

    GO heaterUI = nullptr;                 ///< the heater's panel
    engine::Animator* animVal1 = nullptr;  ///< the three valves: triggers "open", "close"
    engine::Animator* animVal2 = nullptr;
    engine::Animator* animVal3 = nullptr;
    int32_t heatInt = 0;  ///< the heat: the sum of what is open; 37 fixes it
    bool openVal1 = false, openVal2 = false, openVal3 = false;  ///< valves 1..3 open
    bool openVal4 = false, openVal5 = false;                    ///< switches 4, 5 on
    engine::TextLabel* heatText = nullptr;                      ///< shows heatInt (the status tick writes it)
    GO coverHM = nullptr;                                       ///< shown once the heater is fixed
    GO lightOn1 = nullptr, lightOn2 = nullptr;                  ///< the lamps of switches 4 and 5
    int32_t fixedHeater = 0;  ///< 1 once the heater is fixed (the status tick sets it)
    GO tempUI = nullptr;      ///< the temperature panel
    std::string tmpstr;       ///< the digits pressed in this attempt, in order
    bool PushedTmpBtn1 = false, PushedTmpBtn2 = false, PushedTmpBtn3 = false,
         PushedTmpBtn4 = false;  ///< buttons 1..4 pressed in this attempt
    bool tempFix = false;        ///< the temperature is set (door 36 says so)
    GO tmplight1 = nullptr, tmplight2 = nullptr, tmplight3 = nullptr,
       tmplight4 = nullptr;                   ///< the panel's lamps
    GO demoTempCam = nullptr;                 ///< the camera of the room's cutscene
    GO lohObjTemp = nullptr;                  ///< the piece lying in the temperature room
    engine::Animator* AnimTempDor = nullptr;  ///< the temperature room's door: trigger "open"

    // ==== Console (puzzles/console.cpp) =======================================================
    /// Registers the page buttons, the five store links and the exit.
    static void describeConsole(engine::Registrar<player>& r);
    /// Buttons: show page 1..6 alone.
    void btnP1();
    void btnP2();
    void btnP3();
    void btnP4();
    void btnP5();
    void btnP6();
    /// Buttons: open the store page of the maker's first..fifth other game (puzzles/settings.h)
    /// through the platform; nothing in the game changes.
    void BtnPromo1();
    void BtnPromo2();
    void BtnPromo3();
    void BtnPromo4();
    void BtnPromo5();
    /// Button: closes the console and lets the character go; the page shown stays for next time.
    void BtnExitOScons();

    GO osPage1 = nullptr, osPage2 = nullptr, osPage3 = nullptr, osPage4 = nullptr, osPage5 = nullptr,
       osPage6 = nullptr;       ///< the console's six pages
    GO quenlartCons = nullptr;  ///< the console's window (the town computer's name)

private:
    /// Hides the six pages, first to last.
    void falseallospage();

public:
    // ==== Conversations (characters/conversations.cpp, characters/talk_*.cpp) =================
    /// Registers the conversation routines.
    static void describeConversations(engine::Registrar<player>& r);
    // Each tests its blocks in order against the stages; arrivals start them directly.
    Sequence talk_Lbig();  ///< characters/talk_lbig.cpp: the first and the last
    Sequence talk_Pman();  ///< characters/talk_middle.cpp: pman, vadi, ham, nazm, fre
    Sequence talk_vadi();
    Sequence talk_lham();  ///< ham's
    Sequence talk_nazm();
    Sequence talk_fre();
    Sequence talk_dudi();  ///< characters/talk_late.cpp: dudi (also door 12), sim, doc, naser
    Sequence talk_sim();
    Sequence talk_doc();
    Sequence talk_naser();
    Sequence talk_hotel();  ///< the player's remark at the hotel

    Cameras talkCams;  ///< conversation cameras, a pair per partner (TalkCam)
    // The partners' lines, one array per conversation: lbig, pman, vadi, ham ("La"), nazm,
    // fre ("Ma"), dudi, sim ("Lc"), doc, naser.
    Sounds auLb, auPm, auLv, auLa, auLn, auMa, auLd, auLc, auDc, auN;
    int32_t naserTalk = 0;    ///< naser's story stage (he has no script): 0, 1, 2
    bool nowTalking = false;  ///< a conversation block claims the stage
    bool wcTalk = false;      ///< dudi's talk out of sight, at door 12, has been held
    bool onceTalkmm = false;  ///< the hotel remark has been said

private:
    /// cam i on / cam i off: the conversation camera talkCams[i] shows over the zone camera.
    void camOn(size_t i);
    void camOff(size_t i);
    /// A follow-up's piece: lohCount + 1, the save point, the piece's map mark tikmap[mark].
    void awardPiece(size_t mark);
    /// The step 1 s after a piece: the piece notice, its timer, its sound; nowTalking off.
    void pieceNotice();

public:
    // ==== Cutscenes (characters/cutscenes_machines.cpp, cutscenes_rooms.cpp) ===================
    Sequence demoMedical();      ///< the medical room, behind door 15
    Sequence demoCafeWait();     ///< the café, behind door 18
    Sequence massajDemoStart();  ///< the massage room, behind door 34
    /// Registers the three above, which doors start (characters/cutscenes_rooms.cpp).
    static void describeRoomCutscenes(engine::Registrar<player>& r);
    /// Registers the three the check button starts (characters/cutscenes_machines.cpp).
    static void describeMachineCutscenes(engine::Registrar<player>& r);
    Sequence cellDemo();           ///< the cell through checkCams[10] for 40.7 s (inspection 10); once
    Sequence teakKnifeAfterSee();  ///< the knife into the bag, then the view closes (inspection 6)
    Sequence closeSabaMachine();   ///< the machine closes and runs (inspection 5); only the first time

    bool onceCellDemo = false;             ///< the cell cutscene has run: its check is offered no more
    bool onceef35 = false;                 ///< the machine has been closed (its cutscene runs once)
    Objects lDudiObj;                      ///< switched on, all alike, when the café is set up
    engine::AudioSource* auBm0 = nullptr;  ///< the single line of the medical room's cutscene
    bool demoMedicOnce = false;            ///< the medical room's cutscene has run
    Objects docObj;                        ///< the medical room's objects, hidden while it plays
    bool cafeDemoOnce = false;             ///< the café cutscene has been started
    bool cafeDemoFinished = false;         ///< the café cutscene has ended (opens dudi's follow-up)
    GO massajMans = nullptr;               ///< who the massage room's cutscene shows; gone after it
    GO massajCam = nullptr;                ///< the massage room's camera
    GO waterMan = nullptr;                 ///< who the massage room shows after its cutscene
    int32_t massajDemo = 0;                ///< 1 once the massage room's cutscene has begun
    engine::AudioSource* auMg = nullptr;   ///< the single line of the massage room's cutscene

    // ==== Save notice (save/dave.cpp) =========================================================
    /// Registers the save notice.
    static void describeSaveNotice(engine::Registrar<player>& r);
    /// The save notice: daveLog on for 3 s (the save controller starts it).
    Sequence logdaveshow();

    SavePoints* _dave = nullptr;  ///< the save controller (dave): save points call its daveG
    GO daveLog = nullptr;         ///< the save notice

    // ==== Shooter hand-off (activities/shooter.cpp) ===========================================
    /// Registers the club screen's exit button.
    static void describeShooter(engine::Registrar<player>& r);
    /// Button: leaves the club screen: the character free, its panel and camera off, the game
    /// stopped and reset, its music silent.
    void ExitUIGame();

    ClubGame* _tup = nullptr;  ///< the club shooter on the club's screen (tup)

    // ==== Recital kiosk's way in (activities/recital.cpp) =====================================
    /// Registers the way in, which the arrival at "DKLPK" starts.
    static void describeRecital(engine::Registrar<player>& r);
    Sequence enterToDklpk();  ///< the recital kiosk after the arrival at "DKLPK"

    // ==== Ending (activities/ending.cpp) ======================================================
    /// Registers the ending.
    static void describeEnding(engine::Registrar<player>& r);
    /// The closing narration over the closing panel (objs[27]); the character held after 1 s.
    /// Door 1 at stage 3 of lbig starts it by name; it leads nowhere by itself.
    Sequence endStoryDialog();
    /// Button of the closing panel, at any moment: narration off, on to the credits.
    void BtnSkipEndDialog();
    /// The credits (objs[28]) for 214 s, started by name; then the story keys go and the game
    /// scene is loaded again, which shows the main menu.
    Sequence ToEndTirajGame();

    // ==== What can be tapped (world/reveal.cpp) ===============================================
    // Not part of the story: while the player has the show button on (a tap, or its key, turns
    // it on and the next turns it off), the window marks what can be tapped or used in view.
    /// Registers the show button's tap.
    static void describeReveal(engine::Registrar<player>& r);
    /// Button: turns the marks on, or off again; the button's words and colour say which.
    void BtnRevealToggle();
    /// The show button's words and colour as `revealHeld` says (on a tap and every status tick).
    void showRevealState();
    /// What can be tapped or used now, wherever it stands: the townspeople whose tap is taken,
    /// the doors, the notice boards, the machines and places whose check is offered at this
    /// stage of the story, and the items that can be taken now; each with the name a player
    /// reads. Empty unless the show button is on and shown.
    std::vector<engine::Tappable> tappables() const;

    GO btnReveal = nullptr;   ///< the show button, shown while the character may move
    bool revealHeld = false;  ///< the show button is on (named for when it showed only while held)

    /// The names of the objects a tap sends the character to (kHitNames), in their order.
    static std::vector<std::string_view> tapNames();
    /// What a zone offers the character who walks in now (its condition holds).
    struct ZoneOffer {
        enum class Kind { Door, Info, Check, Pickup };
        std::string_view zone;
        Kind kind;
        int32_t number;  ///< the door, info, check or item number the zone would record
    };
    /// Every door, info, check and pickup zone whose button would be offered on entry now.
    std::vector<ZoneOffer> zonesOffering() const;
};

}  // namespace game
