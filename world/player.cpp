/*
 * Binds the player controller to its scene and sets its starting state. describe gives each field
 * its scene name and, where needed, a limit on its value or length, then lets the walking,
 * passages, inspection, status and reveal parts register their own handlers. The minimum lengths
 * keep the fixed indices of world/indices.h and of the door and inspection tables inside their
 * arrays, so a new highest index needs its minimum raised here too. started looks up the
 * components on the character's object, then starts halfUpdate and the one-second timer, which run
 * on from there.
 */
#include "world/player.h"

#include "shared/att.h"
#include "shared/club_game.h"
#include "shared/kiosk.h"
#include "shared/save_points.h"
#include "shared/townsfolk.h"
#include "shared/wiring.h"

namespace game {

namespace {
// What a scene file may start the counters the game adds to at (refused otherwise, so that no
// addition of the game passes the ends of 32 bits): the pieces, the gears, fuses and cinema
// clues in the bag, each +1 a find; the heat, which the five controls move by 60 at most.
constexpr engine::FieldOptions kCount{.least = 0, .most = 1000};
constexpr engine::FieldOptions kHeat{.least = -1000, .most = 1000};
}  // namespace

void player::describe(engine::Registrar<player>& r) {
    // Every field, in the scene format's order (fixed: scenes and scenarios name fields by it),
    // with the least number of entries the scene must wire.
    r.field("hit", &player::hit);
    r.field("hitname", &player::hitname);
    r.field("agent", &player::agent);
    // Door 38 switches on camera 40, the highest in the door table, so 41 entries are needed.
    r.field("cameras", &player::cameras, {.minLength = 41});
    r.field("speed", &player::speed);
    r.field("Anim", &player::Anim);
    // Opening a view sets this, and every way out has to clear it again or the character stays
    // held. infoCamDelay and the two exit buttons do so; the club's game and the cell cutscene let
    // the character go themselves.
    r.field("dontMove", &player::dontMove);
    r.field("viewFollow", &player::viewFollow);
    r.field("btnLook", &player::btnLook);
    r.field("btnCheck", &player::btnCheck);
    r.field("btnDor", &player::btnDor);
    r.field("btnExitInfo", &player::btnExitInfo);
    r.field("btnExitCheck", &player::btnExitCheck);
    r.field("blackUI", &player::blackUI);
    r.field("safeboxUI", &player::safeboxUI);
    r.field("heaterUI", &player::heaterUI);
    r.field("btnHand", &player::btnHand);
    r.field("tempUI", &player::tempUI);
    // Door 39 lands on point 35, one past the restore placement at 34.
    r.field("points", &player::points, {.minLength = 36});
    // BTN_Dor looks for this number among the opening doors, then among the locked ones; a number
    // in neither does nothing. BTNinfoCam uses it as well, to choose a door's close-up.
    r.field("dorNum", &player::dorNum);
    r.field("infoNum", &player::infoNum);
    // Picks the row of kInspections, 1 to 10. With any other number BTNcheck changes nothing, so
    // the check button stays as it was.
    r.field("checkNum", &player::checkNum);
    r.field("icoNum", &player::icoNum);
    // Info board 6 shows close-up 27, the highest index in the look tables.
    r.field("infCams", &player::infCams, {.minLength = 28});
    r.field("checkCams", &player::checkCams, {.minLength = 11});
    r.field("talkCams", &player::talkCams, {.minLength = 22});
    // Inspection 10 sends the character to stand point 19.
    r.field("Standpoints", &player::Standpoints, {.minLength = 20});
    r.field("Lookpoints", &player::Lookpoints, {.minLength = 13});
    r.field("isPointOrd", &player::isPointOrd);
    r.field("hitNumber", &player::hitNumber);
    r.field("colTake", &player::colTake, {.minLength = 9});
    r.field("objTake", &player::objTake, {.minLength = 9});
    // Entries 0 to 3 are the machine's slots, and their being shown is the record of what is
    // fitted: fitMachine counts the shown ones, so hiding one takes that part out of the count.
    r.field("objs", &player::objs, {.minLength = 29});
    // Set once all four parts are in. Later visits still play the closing cutscene and the remark,
    // but no longer show the notice.
    r.field("fixSaba", &player::fixSaba);
    r.field("material", &player::material, {.minLength = 1});
    r.field("x", &player::x);
    r.field("rend", &player::rend);
    r.field("timer", &player::timer);
    r.field("jenHasOil", &player::jenHasOil);
    r.field("jenHasGoz", &player::jenHasGoz);
    r.field("_att", &player::_att);
    r.field("ef", &player::ef, {.minLength = 51});
    r.field("disJaroo", &player::disJaroo);
    r.field("disMotor", &player::disMotor);
    r.field("disStep", &player::disStep);
    r.field("trans", &player::trans, {.minLength = 2});
    r.field("_dklp", &player::_dklp);
    r.field("vidClub", &player::vidClub);
    r.field("vidCinema", &player::vidCinema);
    r.field("_tup", &player::_tup);
    r.field("_dave", &player::_dave);
    r.field("onceauT1", &player::onceauT1);
    r.field("sndj", &player::sndj);
    r.field("sndm", &player::sndm);
    r.field("sndstep", &player::sndstep);
    r.field("oncetalk88", &player::oncetalk88);
    r.field("onceCellDemo", &player::onceCellDemo);
    r.field("onceef35", &player::onceef35);
    r.field("osPage1", &player::osPage1);
    r.field("osPage2", &player::osPage2);
    r.field("osPage3", &player::osPage3);
    r.field("osPage4", &player::osPage4);
    r.field("osPage5", &player::osPage5);
    r.field("osPage6", &player::osPage6);
    // BTNexitCheckCam does not hide this panel, so the console's own exit has to close it and
    // release the character.
    r.field("quenlartCons", &player::quenlartCons);
    r.field("displayText", &player::displayText);
    r.field("inputNumber", &player::inputNumber);
    r.field("animVal1", &player::animVal1);
    r.field("animVal2", &player::animVal2);
    r.field("animVal3", &player::animVal3);
    r.field("heatInt", &player::heatInt, kHeat);
    r.field("openVal1", &player::openVal1);
    r.field("openVal2", &player::openVal2);
    r.field("openVal3", &player::openVal3);
    r.field("openVal4", &player::openVal4);
    r.field("openVal5", &player::openVal5);
    r.field("heatText", &player::heatText);
    r.field("coverHM", &player::coverHM);
    r.field("lightOn1", &player::lightOn1);
    r.field("lightOn2", &player::lightOn2);
    r.field("fixedHeater", &player::fixedHeater);
    r.field("tmpstr", &player::tmpstr);
    r.field("PushedTmpBtn1", &player::PushedTmpBtn1);
    r.field("PushedTmpBtn2", &player::PushedTmpBtn2);
    r.field("PushedTmpBtn3", &player::PushedTmpBtn3);
    r.field("PushedTmpBtn4", &player::PushedTmpBtn4);
    // Changes only what door 36 says: the solved remark instead of the locked one with its rattle.
    // The door stays shut either way.
    r.field("tempFix", &player::tempFix);
    r.field("tmplight1", &player::tmplight1);
    r.field("tmplight2", &player::tmplight2);
    r.field("tmplight3", &player::tmplight3);
    r.field("tmplight4", &player::tmplight4);
    r.field("demoTempCam", &player::demoTempCam);
    r.field("lohObjTemp", &player::lohObjTemp);
    r.field("AnimTempDor", &player::AnimTempDor);
    // At door 1 a talk of 3 ends the story before the door table is searched, so the character is
    // not moved.
    r.field("_lbig", &player::_lbig);
    r.field("_pman", &player::_pman);
    r.field("_vadi", &player::_vadi);
    r.field("_ham", &player::_ham);
    r.field("_nazm", &player::_nazm);
    r.field("_fre", &player::_fre);
    r.field("_dudi", &player::_dudi);
    r.field("_sim", &player::_sim);
    r.field("_doc", &player::_doc);
    r.field("naserTalk", &player::naserTalk);
    // Door 32's remark is entry 92, the highest named index.
    r.field("auT", &player::auT, {.minLength = 93});
    r.field("auLb", &player::auLb, {.minLength = 4});
    r.field("auPm", &player::auPm, {.minLength = 4});
    r.field("auLv", &player::auLv, {.minLength = 5});
    r.field("auLa", &player::auLa, {.minLength = 6});
    r.field("auLn", &player::auLn, {.minLength = 3});
    r.field("auMa", &player::auMa, {.minLength = 2});
    r.field("auLd", &player::auLd, {.minLength = 6});
    r.field("auLc", &player::auLc, {.minLength = 3});
    r.field("auDc", &player::auDc, {.minLength = 5});
    r.field("auN", &player::auN, {.minLength = 4});
    r.field("cinemaSecFind", &player::cinemaSecFind, kCount);
    r.field("nowTalking", &player::nowTalking);
    r.field("wcTalk", &player::wcTalk);
    r.field("lDudiObj", &player::lDudiObj);
    r.field("onceTalkmm", &player::onceTalkmm);
    r.field("auBm0", &player::auBm0);
    r.field("demoMedicOnce", &player::demoMedicOnce);
    r.field("docObj", &player::docObj);
    // Door 18 sets this as it starts the café wait, so coming in again does not start it twice.
    r.field("cafeDemoOnce", &player::cafeDemoOnce);
    r.field("cafeDemoFinished", &player::cafeDemoFinished);
    r.field("massajMans", &player::massajMans);
    r.field("massajCam", &player::massajCam);
    r.field("waterMan", &player::waterMan);
    r.field("massajDemo", &player::massajDemo);
    r.field("auMg", &player::auMg);
    r.field("bag", &player::bag);
    r.field("map", &player::map);
    r.field("mapbtn", &player::mapbtn);
    r.field("mapInfoPoints", &player::mapInfoPoints);
    r.field("mapHeadings", &player::mapHeadings, {.minLength = kHeadings});
    r.field("btnBag", &player::btnBag);
    r.field("daveLog", &player::daveLog);
    r.field("btnhlp", &player::btnhlp);
    r.field("btnPause", &player::btnPause);
    r.field("icoLoh", &player::icoLoh);
    r.field("icoGear", &player::icoGear);
    r.field("icoFuse", &player::icoFuse);
    r.field("icoKnife", &player::icoKnife);
    r.field("icoCloth", &player::icoCloth);
    r.field("icoButton", &player::icoButton);
    // The icon being shown means the item is carried. feedGenerator hides it on pouring, so when
    // oil and goz go in together the two single-item steps after it are skipped.
    r.field("icoOil", &player::icoOil);
    r.field("icoGoz", &player::icoGoz);
    r.field("icoCar", &player::icoCar);
    r.field("icoGushi", &player::icoGushi);
    r.field("icoLog", &player::icoLog, {.minLength = 10});
    // Counts gears carried, not fitted. fitMachine puts it back to 0 when it fills the slots.
    r.field("gearCount", &player::gearCount, kCount);
    r.field("fuseCount", &player::fuseCount, kCount);
    r.field("lohCount", &player::lohCount, kCount);
    r.field("textIco", &player::textIco, {.minLength = 3});
    r.field("tikmap", &player::tikmap, {.minLength = 7});
    // Ours, after the story's fields: the show button.
    r.field("btnReveal", &player::btnReveal);
    r.field("revealHeld", &player::revealHeld);

    // The world's own parts' handlers and named sequences, registered beside their code. The
    // parts in higher folders (puzzles, characters, save, activities) add theirs when the
    // game registers the class (describePlayer in flow/game.cpp), after these.
    r.sequence("timerCount", &player::timerCount);
    describeWalking(r);
    describePassages(r);
    describeInspection(r);
    describeStatus(r);
    describeReveal(r);
}

void player::created() {
    inputNumber = "";
}

void player::started() {
    // Replaces whatever the scene wired. Both lookups come before halfUpdate starts, because its
    // first tick runs inside that call.
    agent = object().get<engine::NavAgent>();
    Anim = object().get<engine::Animator>();
    start(halfUpdate());  // its first tick runs now, before the first frame
    // Drops any value from the scene, so the material put on below is entry 0 and one wired entry
    // is enough.
    x = 0;
    // The wired renderer only leads to its object; the lookup there replaces it, hence the second
    // null test.
    if (rend) rend = rend->object().get<engine::Renderer>();
    if (rend) {
        rend->enabled = true;
        rend->setSharedMaterial(at(material, size_t(x)));
    }
    if (_att) _att->face = 1;
    start(timerCount());
}

// Each run waits a second, adds one and starts the next run, so the first count comes a second
// after started: at 3.5 s there have been three. Starting it a second time would leave two chains
// counting side by side.
engine::Sequence player::timerCount() {
    co_await wait(1.0);
    timer = addHeld(timer, 1);
    start(timerCount());
}

}  // namespace game
