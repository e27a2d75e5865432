// The main menu's guards: what a player cannot do twice, and what the panels let through.
#include <gtest/gtest.h>

#include "game_scene.h"

namespace {

using story::GameScene;

/// The control a touch at the centre of `name` reaches, or null.
engine::GameObject* touched(GameScene& g, const char* name) {
    engine::GameObject* o = g.eng->scene()->findAny(name);
    auto* r = o ? o->get<engine::UiRect>() : nullptr;
    if (!r) throw std::runtime_error(std::string("no control ") + name);
    return g.eng->touchAt(r->x + r->w / 2, r->y + r->h / 2).object;
}

void saveAStory(GameScene& g) {
    g.store().set("dv_lbig", 1);
    g.store().set("dv_pman", 2);
}

TEST(Menu, ContinueIsTakenOncePerLoad) {
    GameScene g;
    saveAStory(g);
    ASSERT_EQ(touched(g, "btnContinue")->name(), "btnContinue");
    g.menu->BTNcontinueGame();
    // The transition panel covers the menu and takes every touch...
    EXPECT_EQ(touched(g, "btnContinue"), g.menu->objM[1]);
    EXPECT_EQ(touched(g, "btnNewGame"), g.menu->objM[1]);
    // ...and a second call restores nothing more.
    g.menu->BTNcontinueGame();
    g.menu->BTNallarmNewGame();
    EXPECT_EQ(g.pl->lohCount, 1);
    EXPECT_FALSE(g.menu->objM[3]->activeSelf());
    EXPECT_EQ(g.store().get("dv_pman"), 2);
    g.run(6);
    EXPECT_FALSE(g.menu->objM[0]->activeSelf());
    EXPECT_EQ(g.pl->lohCount, 1);
}

TEST(Menu, TheConfirmationTakesTheTouchesOfTheMenuUnderIt) {
    GameScene g;
    saveAStory(g);
    g.menu->BTNallarmNewGame();
    EXPECT_EQ(touched(g, "btnContinue"), g.menu->objM[3]);
    EXPECT_EQ(touched(g, "btnConfirmNewGame")->name(), "btnConfirmNewGame");
    EXPECT_EQ(touched(g, "btnCancelNewGame")->name(), "btnCancelNewGame");
    g.menu->BTNcanselNewGame();
    EXPECT_EQ(touched(g, "btnContinue")->name(), "btnContinue");
}

TEST(Menu, TheOpeningStoryShowsOnlyItsSkipButton) {
    GameScene g;
    g.menu->BTNallarmNewGame();
    EXPECT_EQ(touched(g, "btnSkipStory")->name(), "btnSkipStory");
    EXPECT_EQ(touched(g, "btnContinue"), g.menu->objM[13]);
    // A new story is started once: the narration runs a single time.
    g.menu->BTNstartNewGame();
    EXPECT_EQ(g.eng->scheduler().count(*g.menu, "storyDialog"), 1u);
}

TEST(Menu, TheStoryIsClearedBeforeTheNarrationSoQuittingLeavesNone) {
    GameScene g;
    saveAStory(g);
    g.store().set("volume", 4);
    g.menu->BTNallarmNewGame();
    g.menu->BTNstartNewGame();
    EXPECT_TRUE(g.store().keys().empty());
    EXPECT_TRUE(g.pl->ef[49]->isPlaying());
}

}  // namespace
