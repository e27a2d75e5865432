// The ending: door 1 after the final conversation, the closing narration, its button at any
// moment, the credits, and the fresh main menu without a saved story.
#include <gtest/gtest.h>

#include "shared/scenes.h"
#include "tests/story/game_scene.h"

namespace {

using story::GameScene;
using story::kFrame;

constexpr size_t kClosingPanel = 27, kCredits = 28, kClosingNarration = 50, kWorldMusic = 26;

/// The story at its end: the final conversation held and saved, the character in door 1's zone,
/// the world music playing.
void atTheEnd(GameScene& g) {
    g.play();
    g.store().set("dv_lbig", 2);
    g.store().set("dv_pman", 2);
    g.store().set("volume", 7);  // not a story key: the end of the credits leaves it
    g.pl->_lbig->talk = 3;
    g.pl->dorNum = 1;
    g.pl->ef[kWorldMusic]->play();
    g.run(1);
}

bool storyKeysLeft(GameScene& g) {
    for (const char* k :
         {"dv_lbig", "dv_dudi", "dv_vadi", "dv_pman", "dv_lham", "dv_nazm", "dv_sim", "dv_doc"})
        if (g.store().has(k)) return true;
    return false;
}

size_t running(GameScene& g, const char* name) {
    return g.eng->scheduler().count(*g.pl, name);
}

TEST(Ending, DoorOneAtTheEndStartsTheClosingNarrationAndTheCharacterStays) {
    GameScene g;
    atTheEnd(g);
    auto& p = *g.pl;
    engine::Vec3 before = p.object().transform().position();
    struct Step {
        double t;
        bool held;
        size_t closing;  // routines named endStoryDialog
    };
    const Step timeline[] = {{0, false, 1},           {1 - kFrame, false, 1}, {1, true, 1},
                             {106 - kFrame, true, 1}, {106, true, 0},         {300, true, 0}};
    const double start = g.now();
    p.BTN_Dor();
    EXPECT_FALSE(p.ef[kWorldMusic]->isPlaying());
    EXPECT_FALSE(p.blackUI->activeSelf()) << "no passage: no black cover";
    for (const Step& s : timeline) {
        g.run(start + s.t - g.now());
        EXPECT_EQ(p.dontMove, s.held) << "at " << s.t;
        EXPECT_EQ(running(g, "endStoryDialog"), s.closing) << "at " << s.t;
        EXPECT_TRUE(p.objs[kClosingPanel]->visible()) << "at " << s.t << ": the panel waits for its button";
        EXPECT_FALSE(p.objs[kCredits]->visible()) << "at " << s.t;
        EXPECT_LT(engine::distance(p.object().transform().position(), before), 1e-4f) << "at " << s.t;
    }
    EXPECT_TRUE(storyKeysLeft(g)) << "quitting here keeps the saved story";
}

TEST(Ending, DoorOneBeforeTheEndIsAnOrdinaryPassage) {
    GameScene g;
    atTheEnd(g);
    g.pl->_lbig->talk = 2;
    g.pl->BTN_Dor();
    EXPECT_EQ(running(g, "endStoryDialog"), 0u);
    EXPECT_FALSE(g.pl->ef[kClosingNarration]->isPlaying());
    EXPECT_TRUE(g.pl->blackUI->activeSelf());
}

// The panel's button at any moment, before the first second too, starts the credits; 214 s
// later the story keys are gone and a fresh main menu shows, whose Continue finds no story.
TEST(Ending, TheButtonAtAnyMomentStartsTheCreditsAndTheirEndBringsAFreshMenu) {
    for (double pressAt : {0.0, 0.5, 1.0, 50.0, 106.0, 200.0}) {
        SCOPED_TRACE(testing::Message() << "pressed " << pressAt << " s into the narration");
        GameScene g;
        atTheEnd(g);
        g.pl->BTN_Dor();
        g.run(pressAt);
        g.pl->BtnSkipEndDialog();
        auto& p = *g.pl;
        EXPECT_FALSE(p.ef[kClosingNarration]->isPlaying());
        EXPECT_EQ(running(g, "endStoryDialog"), 0u);
        EXPECT_EQ(running(g, "ToEndTirajGame"), 1u);
        EXPECT_TRUE(p.dontMove) << "the credits hold the character themselves";
        EXPECT_FALSE(p.objs[kClosingPanel]->visible());
        EXPECT_TRUE(p.objs[kCredits]->visible());
        const int secondsBefore = p.timer;
        g.run(214 - kFrame);
        EXPECT_EQ(g.pl, &g.script<game::player>()) << "the same scene until the end of the credits";
        EXPECT_TRUE(p.objs[kCredits]->visible());
        EXPECT_TRUE(storyKeysLeft(g));
        EXPECT_GE(p.timer, secondsBefore + 213);
        g.run(kFrame);
        // The game scene has been loaded again: a fresh menu, the story keys gone, the rest kept.
        EXPECT_FALSE(storyKeysLeft(g));
        EXPECT_EQ(g.store().get("volume"), 7);
        g.reload();  // the pointers of the new load (the store is the same)
        EXPECT_FALSE(storyKeysLeft(g));
    }
}

TEST(Ending, TheEndOfTheCreditsLoadsTheMenuItself) {
    GameScene g;
    atTheEnd(g);
    g.pl->BTN_Dor();
    g.pl->BtnSkipEndDialog();
    g.pl->BtnSkipEndDialog();  // a second press: a second credits routine, still one load
    g.run(214);
    auto& p = g.script<game::player>();
    auto& menu = g.script<game::main>();
    EXPECT_LT(p.timer, 2) << "a fresh load of the game scene";
    EXPECT_TRUE(menu.objM[0]->visible());
    EXPECT_TRUE(p.dontMove);
    EXPECT_TRUE(p.ef[28]->isPlaying()) << "the menu music";
    EXPECT_FALSE(p.objs[kCredits]->visible());
    menu.BTNcontinueGame();
    EXPECT_TRUE(menu.objM[18]->visible()) << "Continue: no saved story";
    EXPECT_FALSE(menu.objM[1]->visible());
    g.run(60);
    EXPECT_EQ(g.eng->scene()->index(), game::kGameScene);
}

TEST(Ending, TheCreditsRollUpTheScreen) {
    GameScene g;
    atTheEnd(g);
    g.pl->BTN_Dor();
    g.pl->BtnSkipEndDialog();
    engine::GameObject* credits = g.pl->objs[kCredits];
    ASSERT_FALSE(credits->children().empty());
    auto* first = credits->children().front()->get<engine::UiRect>();
    auto* last = credits->children().back()->get<engine::UiRect>();
    ASSERT_TRUE(first && last);
    EXPECT_GE(first->y, 720.0f) << "the roll starts below the screen";
    float y0 = first->y;
    g.run(10);
    EXPECT_LT(first->y, y0 - 50);
    g.run(200);
    EXPECT_LT(last->y + last->h, 0.0f) << "the last line has left the top before the menu returns";
}

// The closing panel covers the town as the story ends there: the buttons of play that stood on
// the screen (the door's, the look's, the map's) are not seen through it, dimmed, looking
// pressable while the panel takes every touch.
TEST(Ending, TheClosingPanelHidesTheButtonsOfPlayUnderIt) {
    GameScene g;
    atTheEnd(g);
    for (engine::GameObject* b : {g.pl->btnDor, g.pl->btnLook, g.pl->mapbtn})
        if (b) b->setActive(true);  // what the door zone and the story show there
    g.pl->BTN_Dor();
    g.run(1.5);
    engine::GameObject* panel = g.pl->objs[kClosingPanel];
    ASSERT_TRUE(panel->visible());
    const auto* cover = panel->get<engine::UiRect>();
    ASSERT_NE(cover, nullptr);
    size_t under = 0;
    for (const auto& o : g.eng->scene()->objects()) {
        const auto* r = o->get<engine::UiRect>();
        if (!o->visible() || !o->get<engine::Button>() || !r) continue;
        bool own = false;
        for (const engine::GameObject* p = o.get(); p && !own; p = p->parent()) own = p == panel;
        if (own) continue;
        const bool meets = r->x < cover->x + cover->w && cover->x < r->x + r->w &&
                           r->y < cover->y + cover->h && cover->y < r->y + r->h;
        if (!meets) continue;
        ++under;
        EXPECT_FLOAT_EQ(cover->color.a, 1.0f) << o->name() << " shows through " << panel->name();
    }
    EXPECT_GT(under, 0u) << "the buttons of play are on the screen as the panel opens";
}

}  // namespace
