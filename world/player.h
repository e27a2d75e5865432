// The player controller: the hub of the game. It holds the character's walking state, the
// wired tables of cameras, points, sounds and world objects, the numbers the trigger zones
// offer, the story flags, the puzzle state, and references to the scripts it drives. Other
// scripts read and write these fields directly.
//
// Index of this file (fields are declared in the order the scene format fixes; the groups
// below say where each belongs):
//   [walking]   hit, hitname, agent, speed, Anim, dontMove, viewFollow, isPointOrd, hitNumber
//   [cameras]   cameras, infCams, checkCams, talkCams; [points] points, Standpoints, Lookpoints, trans
//   [buttons]   btnLook ... tempUI, btnBag, btnhlp, btnPause; [zones] dorNum, infoNum, checkNum, icoNum
//   [story]     fixSaba, jenHasOil, jenHasGoz, onceauT1, oncetalk88, ... massajDemo
//   [puzzles]   osPage1..6, quenlartCons, displayText, inputNumber, animVal1..3, heatInt, ...
//   [sound]     ef, auT, auLb ... auN, auBm0, auMg, disJaroo.., sndj..
//   [scripts]   _att, _lbig ... _doc, _dklp, _tup, _dave, vidClub, vidCinema
//   [world]     colTake, objTake, objs, lDudiObj, docObj, massajMans, massajCam, waterMan
//   [bag, map]  bag, map, mapbtn, mapInfoPoints, daveLog, ico*, icoLog, counters, textIco, tikmap
//   [own face]  material, x, rend, timer
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "engine/script.h"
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
class dklp;
class tup;
class dave;

class player : public engine::Script {
public:
    static constexpr const char* kClassName = "player";
    static void describe(engine::Registrar<player>& r);

    using GO = engine::GameObject*;
    using Objects = std::vector<engine::GameObject*>;
    using Sounds = std::vector<engine::AudioSource*>;
    using Cameras = std::vector<engine::Camera*>;

    engine::RaycastHit hit;           ///< the last tap's ray-cast result
    std::string hitname;              ///< name of the object the last tap hit; "non" once ordered
    engine::NavAgent* agent = nullptr;
    Cameras cameras;                  ///< the 41 fixed world cameras; a switch leaves one on
    float speed = 0;                  ///< walking speed as a fraction of the agent's top speed
    engine::Animator* Anim = nullptr;
    bool dontMove = false;            ///< the character is held: taps on the world order no walk
    GO viewFollow = nullptr;
    GO btnLook = nullptr, btnCheck = nullptr, btnDor = nullptr, btnExitInfo = nullptr,
       btnExitCheck = nullptr, blackUI = nullptr, safeboxUI = nullptr, heaterUI = nullptr,
       btnHand = nullptr, tempUI = nullptr;
    Objects points;                   ///< 0..33 passage arrivals, 34 the restore placement
    int32_t dorNum = 0, infoNum = 0, checkNum = 0, icoNum = 0;
    Cameras infCams, checkCams, talkCams;
    Objects Standpoints, Lookpoints;
    bool isPointOrd = false;          ///< a walk to a stand point waits for its arrival action
    int32_t hitNumber = 0;            ///< the arrival action (1..12) of that walk
    Objects colTake, objTake, objs;
    bool fixSaba = false;
    std::vector<engine::Material*> material;
    int32_t x = 0;
    engine::Renderer* rend = nullptr;
    int32_t timer = 0;                ///< whole seconds since start-up
    bool jenHasOil = false, jenHasGoz = false;
    att* _att = nullptr;
    Sounds ef;
    float disJaroo = 0, disMotor = 0, disStep = 0;
    Objects trans;
    dklp* _dklp = nullptr;
    engine::VideoPlayer* vidClub = nullptr;
    engine::VideoPlayer* vidCinema = nullptr;
    tup* _tup = nullptr;
    dave* _dave = nullptr;
    bool onceauT1 = false;
    float sndj = 0, sndm = 0, sndstep = 0;
    bool oncetalk88 = false, onceCellDemo = false, onceef35 = false;
    GO osPage1 = nullptr, osPage2 = nullptr, osPage3 = nullptr, osPage4 = nullptr,
       osPage5 = nullptr, osPage6 = nullptr, quenlartCons = nullptr;
    engine::TextLabel* displayText = nullptr;
    std::string inputNumber;
    engine::Animator* animVal1 = nullptr;
    engine::Animator* animVal2 = nullptr;
    engine::Animator* animVal3 = nullptr;
    int32_t heatInt = 0;
    bool openVal1 = false, openVal2 = false, openVal3 = false, openVal4 = false, openVal5 = false;
    engine::TextLabel* heatText = nullptr;
    GO coverHM = nullptr, lightOn1 = nullptr, lightOn2 = nullptr;
    int32_t fixedHeater = 0;
    std::string tmpstr;
    bool PushedTmpBtn1 = false, PushedTmpBtn2 = false, PushedTmpBtn3 = false, PushedTmpBtn4 = false;
    bool tempFix = false;
    GO tmplight1 = nullptr, tmplight2 = nullptr, tmplight3 = nullptr, tmplight4 = nullptr;
    GO demoTempCam = nullptr, lohObjTemp = nullptr;
    engine::Animator* AnimTempDor = nullptr;
    lbig* _lbig = nullptr;
    pman* _pman = nullptr;
    vadi* _vadi = nullptr;
    ham* _ham = nullptr;
    nazm* _nazm = nullptr;
    fre* _fre = nullptr;
    dudi* _dudi = nullptr;
    sim* _sim = nullptr;
    doc* _doc = nullptr;
    int32_t naserTalk = 0;
    Sounds auT, auLb, auPm, auLv, auLa, auLn, auMa, auLd, auLc, auDc, auN;
    int32_t cinemaSecFind = 0;
    bool nowTalking = false, wcTalk = false;
    Objects lDudiObj;
    bool onceTalkmm = false;
    engine::AudioSource* auBm0 = nullptr;
    bool demoMedicOnce = false;
    Objects docObj;
    bool cafeDemoOnce = false, cafeDemoFinished = false;
    GO massajMans = nullptr, massajCam = nullptr, waterMan = nullptr;
    int32_t massajDemo = 0;
    engine::AudioSource* auMg = nullptr;
    GO bag = nullptr, map = nullptr, mapbtn = nullptr, mapInfoPoints = nullptr, btnBag = nullptr,
       daveLog = nullptr, btnhlp = nullptr, btnPause = nullptr;
    GO icoLoh = nullptr, icoGear = nullptr, icoFuse = nullptr, icoKnife = nullptr,
       icoCloth = nullptr, icoButton = nullptr, icoOil = nullptr, icoGoz = nullptr,
       icoCar = nullptr, icoGushi = nullptr;
    Objects icoLog;
    int32_t gearCount = 0, fuseCount = 0, lohCount = 0;
    std::vector<engine::TextLabel*> textIco;
    Objects tikmap;

    // --- Engine calls ---------------------------------------------------------------------
    void created() override;
    void started() override;
    /// Tap-to-walk and the arrival dispatch.
    void update() override;
    /// The main camera turns toward `viewFollow`.
    void lateUpdate() override;
    /// Zone entry and exit.
    void triggerEnter(engine::Collider& other) override;
    void triggerExit(engine::Collider& other) override;

    // --- Timed sequences that run for the whole life of the script -------------------------
    /// The half-second status tick: its first step runs at once.
    engine::Sequence halfUpdate();
    /// Counts whole seconds in `timer`.
    engine::Sequence timerCount();

    // --- Walking, zones, passages (world/) --------------------------------------------------
    void Btn_dontMovetrue();
    void Btn_UnMoveTuch();
    engine::Sequence UnMoveTuchDelay();
    /// The restore placement: the character at points[34], facing Lookpoints[12], cameras[10].
    void playerGoHotelPoint();
    void oneStepAU();
    void twoStepAU();
    void BTN_Dor();
    engine::Sequence dorDelay();
    engine::Sequence auDor1();
    engine::Sequence auDor2();
    engine::Sequence auDor3();
    engine::Sequence auDor4();
    engine::Sequence auDor5();
    /// One door sound pair of kDoorSounds.
    engine::Sequence doorSounds(size_t pair);
    /// Starts one of the player's own sequences directly (door rows, arrival rows).
    void startSequence(engine::Sequence (player::*routine)());

    // --- Cutscenes and the ending (characters/cutscenes.cpp) ------------------------------
    engine::Sequence enterToDklpk();
    engine::Sequence demoMedical();
    engine::Sequence demoCafeWait();
    engine::Sequence massajDemoStart();
    engine::Sequence endStoryDialog();

    // --- Story: conversations, the save notice, bag and map (characters/, save/) -----------
    engine::Sequence talk_Lbig();
    engine::Sequence talk_Pman();
    engine::Sequence talk_vadi();
    engine::Sequence talk_lham();
    engine::Sequence talk_nazm();
    engine::Sequence talk_fre();
    engine::Sequence talk_dudi();
    engine::Sequence talk_sim();
    engine::Sequence talk_doc();
    engine::Sequence talk_naser();
    engine::Sequence talk_hotel();
    /// The save notice: daveLog on for 3 s.
    engine::Sequence logdaveshow();
    void Btn_BagOpen();
    void Btn_BagClose();
    void Btn_MapOpen();
    void Btn_MapClose();
    /// Hides every pickup notice (icoLog) 2 s after it starts.
    engine::Sequence logshowDelayToOff();

private:
    // Steps the conversations share (characters/conversations.cpp).
    /// cam i on / cam i off: the conversation camera talkCams[i] shows over the zone camera.
    void camOn(size_t i);
    void camOff(size_t i);
    /// A follow-up's piece: lohCount + 1, the save point, the piece's map mark tikmap[mark].
    void awardPiece(size_t mark);
    /// The step 1 s after a piece: the piece notice icoLog[1], its timer, ef[38]; nowTalking off.
    void pieceNotice();

public:
    // (story declarations end)

    /// Puts the character at a point: agent off, move, agent on.
    void moveDirect(engine::GameObject* point);
    /// Turns the character toward a point's x and z, at its own height.
    void face(engine::GameObject* point);

private:
    /// One status tick (counters, heater display, buttons, sounds by distance).
    void statusTick();
    /// Registers the operations and sequences of each part of the player's behaviour.
    static void describeWorld(engine::Registrar<player>& r);
    static void describeCutscenes(engine::Registrar<player>& r);
    static void describeStory(engine::Registrar<player>& r);
};

}  // namespace game
