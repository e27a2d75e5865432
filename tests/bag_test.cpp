// Items and the bag on the real town: every row of the item table, the notices' two seconds,
// an item taken only once, the bag holding the character, the icons' descriptions and the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input.h"
#include "shared/wiring.h"
#include "support/game_fixture.h"

namespace {

using game::player;
using game::setActive;

class Bag : public test::GameScene {
protected:
    Bag() : test::GameScene(true) {}

    void SetUp() override {
        if (!eng->navigation().available()) GTEST_SKIP() << "no navigation mesh";
        // Play as if the menu had been left: its panels would take every touch.
        object("mainMenu").setActive(false);
        object("menuElement").setActive(false);
        pl().dontMove = false;
    }
    static bool shown(const engine::GameObject* o) { return o && o->activeSelf(); }
    static bool playing(const player::Sounds& v, size_t i) { return v.at(i)->isPlaying(); }
    engine::Vec3 where() { return pl().object().transform().position(); }

    /// Every icon and counter of the bag, to see that a press changed nothing.
    std::vector<int> snapshot() {
        auto& p = pl();
        std::vector<int> s{p.fuseCount, p.gearCount, p.cinemaSecFind, p.lohCount};
        for (auto* o : {p.icoLoh, p.icoGear, p.icoFuse, p.icoKnife, p.icoCloth, p.icoButton, p.icoOil,
                        p.icoGoz, p.icoCar, p.icoGushi})
            s.push_back(shown(o));
        for (auto* o : p.icoLog) s.push_back(shown(o));
        for (auto* o : p.colTake) s.push_back(shown(o));
        return s;
    }
    /// Starts a walk from a street across it, and lets it get going.
    void startWalk() {
        auto& p = pl();
        p.agent->warp(object("point15").transform().position());
        runFor(0.1);
        engine::Vec3 from = where();
        ASSERT_TRUE(p.agent->setDestination({from.x + 6, 0, from.z}));
        runFor(0.5);
        ASSERT_GT(engine::length(p.agent->velocity()), 0.5f);
    }
};

TEST_F(Bag, EveryItemOfTheTable) {
    auto& p = pl();
    struct Row {
        int icoNum;
        size_t item;
        engine::GameObject* player::*icon;
        int32_t player::*counter;
        size_t notice, line, effect;
    } table[] = {
        {3, 0, &player::icoFuse, &player::fuseCount, 3, 61, 39},
        {32, 1, &player::icoFuse, &player::fuseCount, 3, 61, 39},
        {2, 2, &player::icoGear, &player::gearCount, 2, 60, 40},
        {22, 3, &player::icoGear, &player::gearCount, 2, 60, 40},
        {5, 4, &player::icoButton, &player::cinemaSecFind, 5, 14, 36},
        {6, 5, &player::icoCloth, &player::cinemaSecFind, 6, 13, 36},
        {7, 6, &player::icoOil, nullptr, 7, 85, 36},
        {8, 7, &player::icoGoz, nullptr, 8, 86, 36},
        {9, 8, &player::icoCar, nullptr, 9, 87, 36},
    };
    for (const Row& r : table) {
        SCOPED_TRACE("icoNum " + std::to_string(r.icoNum));
        for (auto* a : p.auT) a->stop();
        for (auto* a : p.ef) a->stop();
        int before = r.counter ? p.*r.counter : 0;
        std::vector<int> counters{p.fuseCount, p.gearCount, p.cinemaSecFind};
        p.icoNum = r.icoNum;
        setActive(p.btnHand, true);
        p.Btn_Hand();
        EXPECT_FALSE(shown(p.btnHand));
        EXPECT_TRUE(shown(p.*r.icon));
        if (r.counter) {
            EXPECT_EQ(p.*r.counter, before + 1);
        }
        int raised =
            (p.fuseCount - counters[0]) + (p.gearCount - counters[1]) + (p.cinemaSecFind - counters[2]);
        EXPECT_EQ(raised, r.counter ? 1 : 0) << "only its own counter";
        EXPECT_TRUE(shown(p.icoLog[r.notice]));
        EXPECT_FALSE(shown(p.colTake[r.item]));
        EXPECT_FALSE(shown(p.objTake[r.item]));
        EXPECT_FALSE(p.objTake[r.item]->visible()) << "gone from the world";
        EXPECT_TRUE(playing(p.auT, r.line));
        EXPECT_TRUE(playing(p.ef, r.effect));
        runFor(2.1);
    }
    EXPECT_EQ(p.fuseCount, 2);
    EXPECT_EQ(p.gearCount, 2);
    EXPECT_EQ(p.cinemaSecFind, 2);
    EXPECT_EQ(p.textIco[2]->text, "2") << "the counter follows at the tick";
}

TEST_F(Bag, NumbersOfNoItemAndItemsTakenAlready) {
    auto& p = pl();
    auto before = snapshot();
    for (int n : {0, 1, 4, 10, 33, -3}) {
        p.icoNum = n;
        setActive(p.btnHand, true);
        p.Btn_Hand();
        EXPECT_EQ(snapshot(), before) << n;
        EXPECT_TRUE(shown(p.btnHand)) << n;
    }
    // The first fuse, taken, then offered again (a stale offer): counted once.
    p.icoNum = 3;
    p.Btn_Hand();
    runFor(2.5);
    p.auT[61]->stop();
    auto taken = snapshot();
    p.Btn_Hand();
    EXPECT_EQ(snapshot(), taken);
    EXPECT_EQ(p.fuseCount, 1);
    EXPECT_FALSE(playing(p.auT, 61));
}

TEST_F(Bag, AnItemUsedUpInAContinuedStoryIsNotTakenAgain) {
    // A continued story takes used items out of the world by their models alone (their zones
    // stay): the hand button gives nothing for them.
    auto& p = pl();
    setActive(p.objTake, 6, false);
    p.icoNum = 7;
    p.Btn_Hand();
    EXPECT_FALSE(shown(p.icoOil));
    EXPECT_FALSE(shown(p.icoLog[7]));
}

TEST_F(Bag, NoticesGoTwoSecondsAfterTheFirstPickup) {
    auto& p = pl();
    double t0 = eng->clock().time();
    p.icoNum = 2;
    p.Btn_Hand();
    runTo(t0 + 1.0);
    p.icoNum = 7;
    p.Btn_Hand();
    runTo(t0 + 1.99);
    EXPECT_TRUE(shown(p.icoLog[2]));
    EXPECT_TRUE(shown(p.icoLog[7]));
    runTo(t0 + 2.0 + 1e-6);
    for (auto* n : p.icoLog) EXPECT_FALSE(shown(n)) << n->name();
    // The second pickup's own timer hides whatever shows 2 s after it.
    setActive(p.icoLog, 1, true);
    runTo(t0 + 3.0 + 1e-6);
    EXPECT_FALSE(shown(p.icoLog[1]));
}

TEST_F(Bag, OpeningTheBagStopsAWalkAndHoldsTheCharacter) {
    auto& p = pl();
    startWalk();
    p.Btn_BagOpen();
    EXPECT_TRUE(shown(p.bag));
    EXPECT_TRUE(p.dontMove);
    engine::Vec3 stopped = where();
    runFor(1.0);
    EXPECT_LT(engine::distance(where(), stopped), 0.3f) << "stopped where it was";
    engine::Vec3 here = where();
    runFor(1.0);
    EXPECT_LT(engine::distance(where(), here), 0.01f);
    runFor(0.5);
    EXPECT_FALSE(shown(p.btnBag)) << "the tick hides the bag button while the bag is open";
    // A tap on the street while the bag is open orders no walk.
    engine::Camera* cam = eng->scene()->mainCamera();
    ASSERT_NE(cam, nullptr);
    auto sp = engine::worldToScreen(*cam, {here.x + 3, 0, here.z}, 1280, 720);
    ASSERT_TRUE(sp && sp->onScreen);
    ASSERT_EQ(eng->touchAt(sp->x, sp->y).kind, engine::Touch::Kind::World) << "the tap reaches the street";
    eng->input().push({sp->x, sp->y, true});
    eng->input().push({sp->x, sp->y, false});
    runFor(1.0);
    EXPECT_EQ(p.hitname, "ground");
    EXPECT_LT(engine::distance(where(), here), 0.01f);
}

TEST_F(Bag, ClosingTheBagLetsGoAndSilencesALine) {
    auto& p = pl();
    p.Btn_BagOpen();
    p.Btn_Ico2();
    p.auT[3]->play();  // a longer line still going too
    runFor(0.5);
    p.Btn_BagClose();
    EXPECT_FALSE(shown(p.bag));
    EXPECT_TRUE(shown(p.btnBag));
    EXPECT_FALSE(p.dontMove);
    for (size_t i = 0; i < p.auT.size(); ++i) EXPECT_FALSE(playing(p.auT, i)) << i;
}

TEST_F(Bag, EachIconSaysItsDescriptionCuttingOffTheLast) {
    auto& p = pl();
    void (player::*icons[])() = {&player::Btn_Ico1, &player::Btn_Ico2, &player::Btn_Ico3, &player::Btn_Ico4,
                                 &player::Btn_Ico5, &player::Btn_Ico6, &player::Btn_Ico7, &player::Btn_Ico8,
                                 &player::Btn_Ico9, &player::Btn_Ico10};
    const size_t lines[] = {80, 81, 82, 83, 58, 84, 85, 86, 87, 89};
    p.Btn_BagOpen();
    p.auT[3]->play();  // something else the character was saying
    for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE("Btn_Ico" + std::to_string(i + 1));
        runFor(0.5);
        (p.*icons[i])();
        for (size_t j = 0; j < p.auT.size(); ++j) EXPECT_EQ(playing(p.auT, j), j == lines[i]) << "auT " << j;
        EXPECT_EQ(p.auT[lines[i]]->startTicks(), eng->clock().now);
    }
    runFor(0.5);
    p.Btn_Ico10();  // the same icon again starts its line over
    EXPECT_EQ(p.auT[89]->startTicks(), eng->clock().now);
}

TEST_F(Bag, TheMapLeavesWalkingAlone) {
    auto& p = pl();
    startWalk();
    engine::Vec3 goal = p.agent->destination();
    p.Btn_MapOpen();
    EXPECT_TRUE(shown(p.map));
    EXPECT_FALSE(shown(p.mapbtn));
    EXPECT_TRUE(playing(p.ef, 25));
    EXPECT_FALSE(p.dontMove);
    engine::Vec3 before = where();
    runFor(0.5);
    EXPECT_GT(engine::distance(where(), before), 0.5f) << "still walking";
    EXPECT_EQ(p.agent->destination(), goal);
    p.Btn_MapClose();
    EXPECT_FALSE(shown(p.map));
    EXPECT_TRUE(shown(p.mapbtn));
    EXPECT_FALSE(p.dontMove);
}

}  // namespace

namespace {

/// The open map and the open bag are drawn over part of the street and over controls that may be
/// shown under them: a touch on the panel reaches neither the world nor those controls, and the
/// panel's own close button still takes its touch.
class PanelOverControls : public Bag {
protected:
    /// Everything that can be shown under the map or the bag: the right-hand buttons and, during
    /// an inspection, the keypad safe.
    void showEverythingUnder() {
        auto& p = pl();
        for (auto* o : {p.btnLook, p.btnCheck, p.btnDor, p.btnExitInfo, p.btnExitCheck, p.btnHand, p.btnBag,
                        p.btnhlp, p.btnPause, p.mapbtn})
            setActive(o, true);
        setActive(p.safeboxUI, true);
    }
    std::string touched(float x, float y) {
        engine::Touch t = eng->touchAt(x, y);
        return t.object ? t.object->name() : std::string("the world");
    }
    std::string touchedAtCentre(const std::string& control) {
        auto* r = object(control).get<engine::UiRect>();
        return touched(r->x + r->w / 2, r->y + r->h / 2);
    }
    /// The panel that takes a touch at the control's centre: the touched object's topmost parent
    /// under the play's controls, or the world.
    std::string panelAtCentre(const std::string& control) {
        auto* r = object(control).get<engine::UiRect>();
        engine::GameObject* o = eng->touchAt(r->x + r->w / 2, r->y + r->h / 2).object;
        while (o && o->parent() && o->parent()->name() != "ui") o = o->parent();
        return o ? o->name() : std::string("the world");
    }
};

// Over most of the screen, the map hides what lies under it and takes its touches; what lies
// beside it (the buttons down the right) stays whole and in reach. None is half under it.
TEST_F(PanelOverControls, TheOpenMapTakesTheTouchesOfTheControlsItHides) {
    showEverythingUnder();
    pl().Btn_MapOpen();
    const engine::UiRect& map = *pl().map->get<engine::UiRect>();
    int hidden = 0, beside = 0;
    for (const char* control :
         {"btnLook", "btnCheck", "btnDor", "btnExitInfo", "btnExitCheck", "btnHand", "btnBag", "btnhlp",
          "btnPause", "safeKey1", "safeKey3", "safeKey6", "safeKey9", "safeCheck"}) {
        SCOPED_TRACE(control);
        const engine::UiRect& r = *object(control).get<engine::UiRect>();
        const bool meets =
            r.x < map.x + map.w && map.x < r.x + r.w && r.y < map.y + map.h && map.y < r.y + r.h;
        const bool within =
            r.x >= map.x && r.y >= map.y && r.x + r.w <= map.x + map.w && r.y + r.h <= map.y + map.h;
        EXPECT_EQ(meets, within) << "half under the map";
        if (within) {
            EXPECT_EQ(panelAtCentre(control), "map") << "hidden under the map";
            ++hidden;
        } else {
            EXPECT_EQ(touchedAtCentre(control), control) << "beside the map";
            ++beside;
        }
    }
    EXPECT_GT(hidden, 0);
    EXPECT_GT(beside, 0);
    EXPECT_EQ(touchedAtCentre("btnMapClose"), "btnMapClose");
}

// The walkthrough is read over the whole screen: no button of play, the map's among them, is seen
// or touched beside it (a map opened from beside it would open under it).
TEST_F(PanelOverControls, TheOpenWalkthroughTakesTheTouchesOfEveryButtonOfPlay) {
    showEverythingUnder();
    object("walkthroughPanel").setActive(true);
    for (const char* control : {"mapbtn", "btnReveal", "btnLook", "btnCheck", "btnDor", "btnHand", "btnBag",
                                "btnhlp", "btnPause"}) {
        setActive(&object(control), true);
        EXPECT_NE(touchedAtCentre(control), control) << control << " beside the walkthrough";
    }
    EXPECT_EQ(touchedAtCentre("btnCloseWalkthrough"), "btnCloseWalkthrough");
}

// Panels opened over one another are opaque: the map does not show through the bag opened with
// it, nor through the walkthrough opened beside it.
TEST_F(PanelOverControls, PanelsOverTheMapAreOpaque) {
    for (const char* panel : {"bag", "walkthroughPanel"})
        EXPECT_EQ(object(panel).get<engine::UiRect>()->color.a, 1.0f) << panel;
}

TEST_F(PanelOverControls, TheOpenBagTakesTheTouchesOfTheControlsItHides) {
    showEverythingUnder();
    pl().Btn_BagOpen();
    for (const char* under : {"safeKey1", "safeKey4", "safeKey7"})
        EXPECT_EQ(panelAtCentre(under), "bag") << under << " is hidden under the bag";
    EXPECT_EQ(touchedAtCentre("btnBagClose"), "btnBagClose");
}

TEST_F(PanelOverControls, ATapOnTheOpenMapWalksNobody) {
    auto& p = pl();
    p.agent->warp(object("point15").transform().position());
    runFor(0.5);
    p.Btn_MapOpen();
    ASSERT_FALSE(p.dontMove) << "the map leaves walking alone";
    // A point of the street seen through the middle of the map.
    auto* m = p.map->get<engine::UiRect>();
    const float x = m->x + m->w / 2, y = m->y + m->h / 2;
    engine::Camera* cam = eng->scene()->mainCamera();
    ASSERT_NE(cam, nullptr);
    ASSERT_TRUE(eng->physics().raycast(engine::screenRay(*cam, x, y, 1280, 720)))
        << "the street lies under the map";
    engine::Vec3 here = where();
    std::string before = p.hitname;
    eng->input().push({x, y, true});
    eng->input().push({x, y, false});
    runFor(1.0);
    EXPECT_EQ(p.hitname, before) << "the ray was never cast";
    EXPECT_LT(engine::distance(where(), here), 0.01f);
}

}  // namespace
