// The cutscenes step by step: every step of every timeline at its exact game time (one frame
// before it nothing has changed yet, at its time everything of the step has), the flags that
// keep each scene to once, and the doors that start the room scenes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game_scene.h"

namespace {

using game::player;
using story::GameScene;
using story::Routine;

/// What a probe sees: the controller and when the cutscene started.
struct Seen {
    const player& p;
    engine::Ticks start;
};
/// One column of a timeline: a thing the cutscene switches, read as a small number.
struct Probe {
    std::string what;
    std::function<int(const Seen&)> read;
};

/// One step: seconds after the start, and what every probe reads from then until the next step.
struct Step {
    double at;
    std::vector<int> values;
};

/// A cutscene's timeline as a table. `length` is when the sequence has ended (0: at once).
struct Timeline {
    const char* label;
    Routine routine;
    void (*setup)(player&);
    std::vector<Probe> probes;
    std::vector<Step> steps;
    double length;
};
void PrintTo(const Timeline& t, std::ostream* os) {
    *os << t.label;
}

bool shown(const engine::GameObject* o) {
    return o && o->activeSelf();
}
/// 1 when every object of the array is shown, 0 when none is, -1 for a mix.
int allShown(const std::vector<engine::GameObject*>& v) {
    size_t n = 0;
    for (auto* o : v) n += shown(o) ? 1 : 0;
    return n == v.size() ? 1 : n == 0 ? 0 : -1;
}
/// 1 once the sound has been started since the cutscene began.
int heard(const engine::AudioSource* a, const Seen& s) {
    return a && a->startTicks() >= s.start ? 1 : 0;
}
int camerasOn(const std::vector<engine::Camera*>& cams) {
    int n = 0;
    for (auto* c : cams) n += c->isOn() ? 1 : 0;
    return n;
}
engine::Vec3 where(const player& p) {
    return p.object().transform().position();
}
bool standsAt(const player& p, const engine::GameObject* point) {
    return engine::distance(where(p), point->transform().position()) < 0.01f;
}

// The probes several timelines share.
Probe held() {
    return {"dontMove", [](const Seen& s) { return int(s.p.dontMove); }};
}
Probe black() {
    return {"blackUI", [](const Seen& s) { return int(shown(s.p.blackUI)); }};
}
Probe prop(size_t i) {
    return {"objs[" + std::to_string(i) + "]", [i](const Seen& s) { return int(shown(s.p.objs[i])); }};
}

/// What the knife's cutscene shows, whether the knife is taken or was taken before.
std::vector<Probe> knifeProbes() {
    return {prop(6),
            prop(7),
            {"icoKnife", [](const Seen& s) { return int(shown(s.p.icoKnife)); }},
            {"ef[36]", [](const Seen& s) { return heard(s.p.ef[36], s); }},
            held(),  // let go by the inspection's exit
            {"btnCheck", [](const Seen& s) { return int(shown(s.p.btnCheck)); }},
            {"cinemaSecFind", [](const Seen& s) { return int(s.p.cinemaSecFind); }}};
}

// The state the check button leaves each inspection in before it starts its cutscene.
void heldAtTheCell(player& p) {
    p.dontMove = true;
}
void heldAtTheKnife(player& p) {
    p.dontMove = true;
    p.checkCams[4]->object().setActive(true);
    p.btnCheck->setActive(true);  // as if the zone had shown it again meanwhile
}
void heldAtTheKnifeAlreadyTaken(player& p) {
    heldAtTheKnife(p);
    p.objs[6]->setActive(false);
    p.objs[7]->setActive(false);
    p.icoKnife->setActive(true);
    p.cinemaSecFind = 1;
}
void machineComplete(player& p) {
    p.dontMove = true;
    p.objs[4]->setActive(true);
    p.objs[5]->setActive(false);
}
void machineClosedBefore(player& p) {
    machineComplete(p);
    p.onceef35 = true;
}
// The state a door leaves a room scene in: the character free, the door's own black cover on.
void freeInTheMedicalRoom(player& p) {
    p.dontMove = false;
}
void freeInTheCafe(player& p) {
    p.dontMove = false;
    p._dudi->talk = 1;
    p.moveDirect(p.points[19]);  // the café's arrival point, by its door
}
void freeInTheMassageRoom(player& p) {
    p.dontMove = false;
}

// clang-format off
const Timeline kTimelines[] = {
    {"CellDemo", &player::cellDemo, heldAtTheCell,
     {{"onceCellDemo", [](const Seen& s) { return int(s.p.onceCellDemo); }},
      {"checkCams[10]", [](const Seen& s) { return int(s.p.checkCams[10]->isOn()); }},
      {"close-ups on", [](const Seen& s) { return camerasOn(s.p.checkCams); }},
      {"auT[91]", [](const Seen& s) { return heard(s.p.auT[91], s); }},
      held()},
     {{0, {1, 1, 1, 0, 1}},
      {1, {1, 1, 1, 1, 1}},
      {40.7, {1, 0, 0, 1, 0}}},
     40.7},

    // The exit is the inspection's own (what else it closes is checked below).
    {"KnifeTaken", &player::teakKnifeAfterSee, heldAtTheKnife,
     knifeProbes(),
     {{0, {1, 1, 0, 0, 1, 1, 0}},
      {3, {0, 1, 1, 1, 1, 1, 0}},
      {5, {0, 0, 1, 1, 0, 0, 1}}},
     5},
    // A second look once the knife is in the bag closes the view alike and counts nothing.
    {"KnifeLookedAtAgain", &player::teakKnifeAfterSee, heldAtTheKnifeAlreadyTaken,
     knifeProbes(),
     {{0, {0, 0, 1, 0, 1, 1, 1}},
      {3, {0, 0, 1, 0, 1, 1, 1}},
      {5, {0, 0, 1, 0, 0, 0, 1}}},
     5},

    {"MachineCloses", &player::closeSabaMachine, machineComplete,
     {{"onceef35", [](const Seen& s) { return int(s.p.onceef35); }}, prop(4), prop(5),
      {"ef[35]", [](const Seen& s) { return heard(s.p.ef[35], s); }},
      held()},
     {{0, {1, 1, 0, 0, 1}},
      {2, {1, 0, 1, 1, 1}}},
     2},
    {"MachineClosesOnlyOnce", &player::closeSabaMachine, machineClosedBefore,
     {{"onceef35", [](const Seen& s) { return int(s.p.onceef35); }}, prop(4), prop(5),
      {"ef[35]", [](const Seen& s) { return heard(s.p.ef[35], s); }}},
     {{0, {1, 1, 0, 0}},
      {2, {1, 1, 0, 0}}},
     0},

    {"Medical", &player::demoMedical, freeInTheMedicalRoom,
     {{"docObj", [](const Seen& s) { return allShown(s.p.docObj); }}, black(), prop(17), prop(18), prop(19),
      {"auBm0", [](const Seen& s) { return heard(s.p.auBm0, s); }},
      {"auDc[0]", [](const Seen& s) { return heard(s.p.auDc[0], s); }},
      held(),
      {"demoMedicOnce", [](const Seen& s) { return int(s.p.demoMedicOnce); }}},
     {{0,    {0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {1.5,  {0, 0, 1, 0, 1, 1, 0, 1, 0}},
      {4.5,  {0, 0, 0, 1, 1, 1, 1, 1, 0}},
      {9.5,  {0, 1, 0, 0, 0, 1, 1, 1, 0}},
      {11.5, {1, 0, 0, 0, 0, 1, 1, 0, 1}}},
     11.5},

    {"Cafe", &player::demoCafeWait, freeInTheCafe,
     {black(), prop(8), prop(9), prop(10), prop(11),
      {"lDudiObj", [](const Seen& s) { return allShown(s.p.lDudiObj); }},
      {"at Standpoints[10]", [](const Seen& s) { return int(standsAt(s.p, s.p.Standpoints[10])); }},
      held(),
      {"cafeDemoFinished", [](const Seen& s) { return int(s.p.cafeDemoFinished); }},
      {"dudi tappable", [](const Seen& s) { return int(s.p._dudi->capsuleCollider->enabled); }}},
     {{0,    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0.5,  {1, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
      {2,    {0, 1, 1, 0, 0, 0, 0, 1, 0, 0}},
      {5,    {0, 1, 0, 1, 0, 0, 0, 1, 0, 0}},
      {8,    {0, 1, 0, 0, 1, 0, 0, 1, 0, 0}},
      {12,   {0, 1, 0, 1, 0, 0, 0, 1, 0, 0}},
      {15,   {1, 0, 0, 0, 0, 1, 1, 1, 0, 0}},
      {16.5, {0, 0, 0, 0, 0, 1, 1, 0, 1, 1}}},
     16.5},

    {"Massage", &player::massajDemoStart, freeInTheMassageRoom,
     {black(),
      {"massajCam", [](const Seen& s) { return int(shown(s.p.massajCam)); }},
      {"massajMans", [](const Seen& s) { return int(shown(s.p.massajMans)); }},
      {"waterMan", [](const Seen& s) { return int(shown(s.p.waterMan)); }},
      {"massajDemo", [](const Seen& s) { return int(s.p.massajDemo); }},
      {"auLa[1]", [](const Seen& s) { return heard(s.p.auLa[1], s); }},
      {"auMg", [](const Seen& s) { return heard(s.p.auMg, s); }},
      {"auLa[2]", [](const Seen& s) { return heard(s.p.auLa[2], s); }},
      held()},
     {{0,    {1, 0, 0, 0, 0, 0, 0, 0, 1}},
      {1.5,  {0, 1, 1, 0, 1, 1, 0, 0, 1}},
      {2.5,  {0, 1, 1, 0, 1, 1, 1, 0, 1}},
      {8.5,  {0, 1, 1, 0, 1, 1, 1, 1, 1}},
      {13.5, {1, 1, 1, 0, 1, 1, 1, 1, 1}},
      {15,   {0, 0, 0, 1, 1, 1, 1, 1, 0}}},
     15},
};
// clang-format on

/// The game scene past the menu, a second into play.
class Cutscene : public GameScene {
public:
    Cutscene() {
        play();
        run(1);
    }

    /// Runs every frame up to the last one not after `t` seconds from `from`.
    void runTo(engine::Ticks from, double t) {
        engine::Ticks until = from + engine::secondsToTicks(t);
        auto next = [&] {
            return (eng->clock().frame + 1) * engine::kTicksPerSecond / eng->clock().stepsPerSecond;
        };
        while (next() <= until) eng->runFrame();
    }
    std::vector<int> read(const Timeline& t, engine::Ticks start) const {
        Seen seen{*pl, start};
        std::vector<int> v;
        for (const Probe& probe : t.probes) v.push_back(probe.read(seen));
        return v;
    }
    /// "what=value, ..." for a failure message.
    static std::string named(const Timeline& t, const std::vector<int>& v) {
        std::string out;
        for (size_t i = 0; i < v.size(); ++i)
            out += std::string(i ? ", " : "") + t.probes[i].what + "=" + std::to_string(v[i]);
        return out;
    }
};

class CutsceneTimelines : public ::testing::TestWithParam<Timeline> {};

TEST_P(CutsceneTimelines, EveryStepAtItsTime) {
    const Timeline& t = GetParam();
    Cutscene g;
    t.setup(*g.pl);
    const engine::Ticks start = g.eng->clock().now;
    engine::SequenceId id = g.start(t.routine);
    for (const Step& s : t.steps) ASSERT_EQ(s.values.size(), t.probes.size()) << "at " << s.at;

    // The first step runs inside the start; each later one in the frame that reaches its time.
    EXPECT_EQ(g.read(t, start), t.steps[0].values) << "at 0: " << Cutscene::named(t, g.read(t, start));
    for (size_t i = 1; i < t.steps.size(); ++i) {
        const Step& s = t.steps[i];
        g.runTo(start, s.at - 1.0 / 60.0);
        auto before = g.read(t, start);
        EXPECT_EQ(before, t.steps[i - 1].values)
            << "one frame before " << s.at << ": " << Cutscene::named(t, before);
        if (s.at <= t.length) {
            EXPECT_TRUE(g.eng->scheduler().isRunning(id)) << "one frame before " << s.at;
        }
        g.runTo(start, s.at);
        auto now = g.read(t, start);
        EXPECT_EQ(now, s.values) << "at " << s.at << ": " << Cutscene::named(t, now);
    }
    // It ends with its last step (one that has nothing to do, in its first; its later rows say
    // that nothing changes).
    if (t.length > 0) {
        EXPECT_EQ(t.steps.back().at, t.length);
    }
    EXPECT_FALSE(g.eng->scheduler().isRunning(id));
}

INSTANTIATE_TEST_SUITE_P(EveryCutscene, CutsceneTimelines, ::testing::ValuesIn(kTimelines),
                         [](const ::testing::TestParamInfo<Timeline>& info) {
                             return std::string(info.param.label);
                         });

// --- What the steps leave, and the flags that keep each scene to once --------------------------

TEST(Cutscenes, TheKnifeViewClosesAsTheExitButtonDoes) {
    Cutscene g;
    auto& p = *g.pl;
    heldAtTheKnife(p);
    for (engine::GameObject* o : {p.btnExitCheck, p.safeboxUI, p.heaterUI, p.tempUI}) o->setActive(true);
    g.start(&player::teakKnifeAfterSee);
    g.run(5);
    EXPECT_EQ(camerasOn(p.checkCams), 0);
    for (engine::GameObject* o : {p.btnExitCheck, p.safeboxUI, p.heaterUI, p.tempUI}) EXPECT_FALSE(shown(o));
    EXPECT_FALSE(p.dontMove);
}

}  // namespace

namespace {

/// The game scene in play, with the door button pressed as a player in a door zone would.
class Rooms : public Cutscene {
public:
    void door(int number) {
        pl->dorNum = number;
        pl->BTN_Dor();
    }
    void enter(const std::string& zone) {
        pl->triggerEnter(*eng->scene()->findAny(zone)->get<engine::Collider>());
    }
    /// A room scene holds the character from 1.5 s at the latest; a passage alone never does.
    bool scenePlays(int number) {
        door(number);
        run(2);
        bool held = pl->dontMove;
        run(20);  // whatever started is over
        return held;
    }
};

TEST(Cutscenes, DoorsStartTheirRoomsSceneOnlyWhenTheStoryAsks) {
    struct Row {
        const char* label;
        int door;
        void (*story)(player&);
        bool plays;
    } table[] = {
        {"medical, doc not met", 15, [](player&) {}, true},
        {"medical, doc met", 15, [](player& p) { p._doc->talk = 1; }, false},
        {"medical, seen before", 15, [](player& p) { p.demoMedicOnce = true; }, false},
        {"cafe, dudi waiting", 18, [](player& p) { p._dudi->talk = 1; }, true},
        {"cafe, dudi not met", 18, [](player&) {}, false},
        {"cafe, dudi's milestone", 18, [](player& p) { p._dudi->talk = 2; }, false},
        {"cafe, started before", 18,
         [](player& p) {
             p._dudi->talk = 1;
             p.cafeDemoOnce = true;
         },
         false},
        {"massage room, first time", 34, [](player&) {}, true},
        {"massage room, begun before", 34, [](player& p) { p.massajDemo = 1; }, false},
    };
    for (const Row& r : table) {
        Rooms g;
        r.story(*g.pl);
        EXPECT_EQ(g.scenePlays(r.door), r.plays) << r.label;
    }
}

TEST(Cutscenes, TheMedicalSceneNeverPlaysTwice) {
    Rooms g;
    EXPECT_TRUE(g.scenePlays(15));
    g.door(14);
    EXPECT_FALSE(g.scenePlays(15));
    EXPECT_EQ(allShown(g.pl->docObj), 1);
    EXPECT_EQ(g.pl->_doc->talk, 0);
}

TEST(Cutscenes, TheCafeStaysSetForDudiOnASecondVisit) {
    Rooms g;
    auto& p = *g.pl;
    p._dudi->talk = 1;
    EXPECT_FALSE(p._dudi->capsuleCollider->enabled) << "dudi cannot be tapped before the scene";
    EXPECT_TRUE(g.scenePlays(18));
    g.door(19);
    EXPECT_FALSE(p._fre->playerIsInKafe);
    EXPECT_FALSE(g.scenePlays(18));
    EXPECT_EQ(allShown(p.lDudiObj), 1);
    EXPECT_TRUE(p._dudi->capsuleCollider->enabled);
    EXPECT_TRUE(p.cafeDemoFinished);
}

TEST(Cutscenes, TheCafeSceneEndsBeforeDudiWhereverTheCharacterStood) {
    for (const char* from : {"point19", "point0", "stand9", "player"}) {
        Cutscene g;
        auto& p = *g.pl;
        p._dudi->talk = 1;
        p.moveDirect(g.eng->scene()->findAny(from));
        g.start(&player::demoCafeWait);
        g.run(16.5);
        EXPECT_TRUE(standsAt(p, p.Standpoints[10])) << "from " << from;
    }
}

TEST(Cutscenes, TheRoomScenesHoldTheCharacterAgainWhenTheyShowTheirShots) {
    // Something lets the character go before the shots come (the massage scene held it at once,
    // the medical scene not yet): from the shots on, it is held all the same.
    for (Routine scene : {&player::massajDemoStart, &player::demoMedical}) {
        Cutscene g;
        g.start(scene);
        g.run(1);
        g.pl->dontMove = false;
        g.run(0.5);
        EXPECT_TRUE(g.pl->dontMove);
    }
}

TEST(Cutscenes, TheMassageRoomIsLeftAgainAndItsSceneNotReplayed) {
    Rooms g;
    auto& p = *g.pl;
    EXPECT_TRUE(g.scenePlays(34));
    EXPECT_EQ(p.massajDemo, 1);
    g.enter("colD39");
    EXPECT_EQ(p.dorNum, 39);
    EXPECT_TRUE(shown(p.btnDor));
    g.door(p.dorNum);
    EXPECT_TRUE(standsAt(p, p.points[35])) << "out in the street before door 34";
    EXPECT_TRUE(p.cameras[11]->isOn());
    EXPECT_FALSE(g.scenePlays(34));
    EXPECT_TRUE(shown(p.waterMan));
    EXPECT_FALSE(shown(p.massajMans));
    EXPECT_FALSE(shown(p.massajCam));
    g.door(39);
    EXPECT_TRUE(standsAt(p, p.points[35]));
}

TEST(Cutscenes, TheCellIsNotOfferedAgainOnceSeen) {
    Rooms g;
    auto& p = *g.pl;
    g.enter("colCh10");
    ASSERT_TRUE(shown(p.btnCheck));
    p.btnCheck->setActive(false);
    p.dontMove = true;
    g.start(&player::cellDemo);
    g.run(41);
    p.checkNum = 0;
    g.enter("colCh10");
    EXPECT_FALSE(shown(p.btnCheck));
    EXPECT_EQ(p.checkNum, 0);
}

}  // namespace
