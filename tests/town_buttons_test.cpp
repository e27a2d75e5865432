// A check of the town scene against the registry: every button that a zone, a view or a panel
// shows is bound to a handler that its script registers, so that nothing on screen looks
// usable and does nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_engine.h"
#include "town/town_check.h"
#include "world/player.h"

namespace {

using game::player;

class TownButtons : public ::testing::Test, protected test::GameEngine {
protected:
    TownButtons() { eng->loadSceneNow(1); }
    player& pl() { return script<player>(); }

    /// The handler a control calls (town/town_check.h); empty when it calls none.
    static std::string handlerOf(const engine::GameObject& o) { return test::handlerOf(o); }
    static bool namedAsButton(const engine::GameObject& o) {
        const std::string& n = o.name();
        return n.rfind("btn", 0) == 0 || n.rfind("Btn", 0) == 0;
    }
    /// Every object under `root`, depth first.
    static void descendants(engine::GameObject& root, std::vector<engine::GameObject*>& out) {
        for (auto* c : root.children()) {
            out.push_back(c);
            descendants(*c, out);
        }
    }
};

TEST_F(TownButtons, TheButtonsOfTheZonesTheViewsAndTheBagCallTheirHandlers) {
    auto& p = pl();
    const std::pair<engine::GameObject * player::*, const char*> table[] = {
        // shown by the zones
        {&player::btnDor, "BTN_Dor"},
        {&player::btnLook, "BTNinfoCam"},
        {&player::btnCheck, "BTNcheck"},
        {&player::btnHand, "Btn_Hand"},
        // shown by the views they close
        {&player::btnExitInfo, "BTNexitInfoCam"},
        {&player::btnExitCheck, "BTNexitCheckCam"},
        // the bag, its icons and the map
        {&player::btnBag, "Btn_BagOpen"},
        {&player::mapbtn, "Btn_MapOpen"},
        {&player::icoLoh, "Btn_Ico1"},
        {&player::icoGear, "Btn_Ico2"},
        {&player::icoFuse, "Btn_Ico3"},
        {&player::icoKnife, "Btn_Ico4"},
        {&player::icoCloth, "Btn_Ico5"},
        {&player::icoButton, "Btn_Ico6"},
        {&player::icoOil, "Btn_Ico7"},
        {&player::icoGoz, "Btn_Ico8"},
        {&player::icoCar, "Btn_Ico9"},
        {&player::icoGushi, "Btn_Ico10"},
    };
    for (auto [field, handler] : table) {
        engine::GameObject* o = p.*field;
        ASSERT_NE(o, nullptr) << handler;
        EXPECT_EQ(handlerOf(*o), handler) << o->name();
        auto* b = o->get<engine::Button>();
        if (b) {
            EXPECT_EQ(b->target, &p) << o->name() << " is bound to the player";
        }
    }
}

TEST_F(TownButtons, EveryButtonInAPanelIsBound) {
    auto& p = pl();
    std::vector<engine::GameObject*> panels = {
        p.bag,     p.map,     p.safeboxUI, p.heaterUI, p.tempUI,  p.quenlartCons, p.osPage1,
        p.osPage2, p.osPage3, p.osPage4,   p.osPage5,  p.osPage6, p.objs.at(23),  p.objs.at(24)};
    for (auto* c : p.infCams) panels.push_back(&c->object());  // the boards' words
    for (auto* c : p.checkCams) panels.push_back(&c->object());
    for (engine::GameObject* panel : panels) {
        ASSERT_NE(panel, nullptr);
        std::vector<engine::GameObject*> inside;
        descendants(*panel, inside);
        for (engine::GameObject* o : inside) {
            bool control = o->get<engine::Button>() || o->get<engine::Slider>();
            if (control || namedAsButton(*o)) {
                EXPECT_FALSE(handlerOf(*o).empty()) << o->name() << " in " << panel->name();
            }
        }
    }
}

TEST_F(TownButtons, TheBagAndTheMapCanBeClosed) {
    auto& p = pl();
    for (auto [panel, close] : {std::pair{p.bag, "Btn_BagClose"}, std::pair{p.map, "Btn_MapClose"}}) {
        std::vector<engine::GameObject*> inside;
        descendants(*panel, inside);
        bool found = false;
        for (auto* o : inside) found = found || (o->activeSelf() && handlerOf(*o) == close);
        EXPECT_TRUE(found) << panel->name() << " has a shown button bound to " << close;
    }
}

TEST_F(TownButtons, EveryControlOfTheSceneIsBound) {
    for (const auto& o : eng->scene()->objects()) {
        if (o->get<engine::Button>() || o->get<engine::Slider>()) {
            EXPECT_FALSE(handlerOf(*o).empty()) << o->name();
        }
    }
}

}  // namespace
