// The menu's other panels: what each handler shows, hides and sounds; the links and their bad
// addresses; the pause menu and the walkthrough with the character held and released; what Esc
// presses; the music slider; the store review's intent.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/platform.h"
#include "flow/escape.h"
#include "flow/game.h"
#include "flow/review.h"
#include "flow/vid_panel.h"
#include "game_scene.h"
#include "shared/settings.h"
#include "tests/support/game_fixture.h"

namespace {

using story::GameScene;

constexpr size_t kMenuMusic = 28, kWorldMusic = 26;

/// Presses a control as a finger would: only when nothing covers its centre.
void pressAsAFinger(GameScene& g, engine::GameObject* control) {
    ASSERT_NE(control, nullptr);
    auto* r = control->get<engine::UiRect>();
    ASSERT_NE(r, nullptr) << control->name();
    ASSERT_EQ(g.eng->touchAt(r->x + r->w / 2, r->y + r->h / 2).object, control)
        << control->name() << " is covered";
    control->get<engine::Button>()->press();
}

engine::GameObject* named(GameScene& g, const char* name) {
    return g.eng->scene()->findAny(name);
}

/// Past the main menu, as after its transition: the menu hidden, the character free.
void inPlay(GameScene& g) {
    g.menu->objM[0]->setActive(false);
    g.menu->objM[2]->setActive(false);
    g.play();
}

// Each panel handler pair: what it shows and whether it touches the menu music; the video panels
// play their own video while shown.
TEST(MenuPanels, EachOpenAndCloseShowsItsPanelAndTouchesTheMusicAsItShould) {
    struct Row {
        void (game::main::*open)();
        void (game::main::*close)();
        size_t panel;
        bool stopsMusic;
        bool video;
    };
    using M = game::main;
    const Row rows[] = {
        {&M::BTNopenAbout, &M::BTNcloseAbout, 8, true, false},
        {&M::BTNopenVidmake, &M::BTNcloseVidmake, 11, false, true},
        {&M::BTNopenVidTriler, &M::BTNcloseVidTriler, 12, false, true},
        {&M::BTNopenVidLearn, &M::BTNcloseVidLearn, 17, true, true},
    };
    for (const Row& r : rows) {
        GameScene g;
        SCOPED_TRACE(testing::Message() << "panel " << r.panel);
        auto* panel = g.menu->objM[r.panel];
        auto* music = g.pl->ef[kMenuMusic];
        ASSERT_TRUE(music->isPlaying());
        auto* controls = panel->get<game::vidPanel>();  // a video panel's screen, as its controls see it
        engine::VideoPlayer* video = controls ? controls->video : nullptr;
        EXPECT_EQ(video != nullptr, r.video);
        (g.menu->*r.open)();
        EXPECT_TRUE(panel->visible());
        EXPECT_EQ(music->isPlaying(), !r.stopsMusic);
        if (video) {
            EXPECT_TRUE(video->isPlaying());
        }
        (g.menu->*r.close)();
        EXPECT_FALSE(panel->visible());
        EXPECT_TRUE(music->isPlaying());
        if (video) {
            EXPECT_FALSE(video->isPlaying());
        }
    }
}

TEST(MenuPanels, TheLinksOpenTheirSettingsAndExitQuits) {
    GameScene g;
    struct Row {
        void (game::main::*button)();
        const char* address;
    };
    const Row rows[] = {{&game::main::BTNsite, game::settings::kMakerSite},
                        {&game::main::BTNother, game::settings::kOtherGames},
                        {&game::main::BTNpartnerSite, game::settings::kPartnerSite}};
    for (const Row& r : rows) {
        (g.menu->*r.button)();
        EXPECT_EQ(g.eng->platform().lastOpened(), r.address);
    }
    EXPECT_TRUE(g.eng->log().lines().empty());
    EXPECT_FALSE(g.eng->platform().quitRequested());
    g.menu->BTNExitApp();
    EXPECT_TRUE(g.eng->platform().quitRequested());
}

TEST(MenuPanels, ALinkThatIsNoWebAddressIsRefusedWithOneLogLine) {
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "ftp://example.org/", "",
                            "https://a b", "xdg-open https://x"}) {
        GameScene g;
        g.menu->links.partnerSite = bad;
        g.menu->BTNpartnerSite();
        EXPECT_TRUE(g.eng->platform().opened().empty()) << bad;
        ASSERT_EQ(g.eng->log().lines().size(), 1u) << bad;
        EXPECT_NE(g.eng->log().lines()[0].find("BTNpartnerSite"), std::string::npos);
        EXPECT_NE(g.eng->log().lines()[0].find(bad), std::string::npos);
    }
}

// The pause menu stops a walking character where it stands and keeps it there; its close button
// hides the menu and lets the character go half a second later.
class PauseWalk : public test::GameScene {
protected:
    PauseWalk() : test::GameScene(true) {}
};

TEST_F(PauseWalk, ThePauseMenuHoldsAWalkingCharacterOnTheSpot) {
    auto& menu = script<game::main>();
    auto& p = pl();
    p.dontMove = false;
    runFor(1);
    engine::Vec3 from = p.object().transform().position();
    // The first meeting's stand point: a walk of several seconds from where play begins.
    ASSERT_TRUE(p.agent->setDestination(p.Standpoints[0]->transform().position()));
    runFor(1);
    ASSERT_GT(engine::distance(p.object().transform().position(), from), 1.0f) << "the character walks";
    ASSERT_GT(p.agent->remainingDistance(), 2.0f) << "still on its way";
    ASSERT_TRUE(p.btnPause->visible());
    p.btnPause->get<engine::Button>()->press();
    EXPECT_TRUE(menu.objM[10]->visible());
    EXPECT_TRUE(p.dontMove);
    engine::Vec3 held = p.object().transform().position();
    runFor(3);
    EXPECT_LT(engine::distance(p.object().transform().position(), held), 0.3f);
    EXPECT_FALSE(p.btnPause->visible()) << "the status tick hides the in-game buttons";
    engine::GameObject* resume = eng->scene()->findAny("btnClosePause");
    ASSERT_NE(resume, nullptr);
    resume->get<engine::Button>()->press();
    EXPECT_FALSE(menu.objM[10]->visible());
    runFor(0.5 - 1.0 / 60);
    EXPECT_TRUE(p.dontMove);
    runFor(1.0 / 60 + 1e-9);
    EXPECT_FALSE(p.dontMove) << "released 0.5 s after the close button";
}

// Esc presses the pause button while it is shown, and the pause menu's close button while the
// menu is open; on the main menu it presses nothing.
TEST(MenuPanels, EscOpensAndClosesThePauseMenu) {
    GameScene g;
    EXPECT_EQ(game::escapeControl(*g.eng), nullptr) << "on the main menu";
    inPlay(g);
    g.run(0.6);  // a status tick shows the in-game buttons
    engine::GameObject* target = game::escapeControl(*g.eng);
    ASSERT_EQ(target, g.pl->btnPause);
    pressAsAFinger(g, target);
    EXPECT_TRUE(g.menu->objM[10]->visible());
    target = game::escapeControl(*g.eng);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->name(), "btnClosePause");
    pressAsAFinger(g, target);
    EXPECT_FALSE(g.menu->objM[10]->visible());
    g.run(1.1);  // released after 0.5 s, the button shown at the tick after that
    EXPECT_FALSE(g.pl->dontMove);
    EXPECT_EQ(game::escapeControl(*g.eng), g.pl->btnPause) << "again, after the next tick";
    // Esc pressed faster than the tick: the pause menu opens and closes, nothing is lost.
    for (int i = 0; i < 7; ++i)
        if (auto* c = game::escapeControl(*g.eng)) c->get<engine::Button>()->press();
    EXPECT_TRUE(g.menu->objM[10]->visible());
}

// The window's Esc is the game's: the hook the window is given answers what escapeControl does,
// and its control, tapped as the window taps it, opens and closes the pause menu.
TEST(MenuPanels, TheWindowsEscOpensAndClosesThePauseMenu) {
    GameScene g;
    const auto esc = game::windowHooks().escapeControl;
    ASSERT_TRUE(esc);
    EXPECT_EQ(esc(*g.eng), nullptr) << "on the main menu";
    inPlay(g);
    g.run(0.6);
    ASSERT_EQ(esc(*g.eng), g.pl->btnPause);
    EXPECT_EQ(g.eng->tapControl(*esc(*g.eng)).object, g.pl->btnPause);
    EXPECT_TRUE(g.menu->objM[10]->visible());
    engine::GameObject* close = esc(*g.eng);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->name(), "btnClosePause");
    EXPECT_EQ(g.eng->tapControl(*close).object, close);
    EXPECT_FALSE(g.menu->objM[10]->visible());
}

TEST(MenuPanels, TheWalkthroughOpensAgainAfterItWasClosed) {
    GameScene g;
    inPlay(g);
    g.run(0.6);
    engine::GameObject* close = named(g, "btnCloseWalkthrough");
    ASSERT_NE(close, nullptr);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(g.pl->btnhlp->visible());
        pressAsAFinger(g, g.pl->btnhlp);
        EXPECT_TRUE(g.menu->objM[16]->visible());
        EXPECT_TRUE(g.menu->objM[15]->visible());
        EXPECT_TRUE(g.pl->dontMove);
        g.run(0.6);
        pressAsAFinger(g, close);
        EXPECT_FALSE(g.menu->objM[16]->visible());
        EXPECT_FALSE(g.menu->objM[15]->visible());
        g.run(1.1);
        EXPECT_FALSE(g.pl->dontMove) << "the close button releases the character";
    }
}

TEST(MenuPanels, TheMusicSliderAtZeroSilencesOnlyTheWorldMusic) {
    GameScene g;
    engine::GameObject* slider = named(g, "musicSlider");
    ASSERT_NE(slider, nullptr);
    auto* world = g.pl->ef[kWorldMusic];
    auto* menuMusic = g.pl->ef[kMenuMusic];
    const float menuVolume = menuMusic->volume();
    slider->get<engine::Slider>()->moveTo(0);
    EXPECT_EQ(world->volume(), 0.0f);
    EXPECT_EQ(menuMusic->volume(), menuVolume);
    slider->get<engine::Slider>()->moveTo(0.4f);
    EXPECT_FLOAT_EQ(world->volume(), 0.4f);
    // Not a number: the volume stays, one log line.
    g.menu->sliderMusic(std::string("loud"));
    EXPECT_FLOAT_EQ(world->volume(), 0.4f);
    EXPECT_EQ(g.eng->log().lines().size(), 1u);
}

TEST(MenuPanels, TheReviewRequestIsAViewIntentOnTheStoresReviewPage) {
    GameScene g;
    auto& review = g.script<game::MyketReview>();
    pressAsAFinger(g, named(g, "btnOpenAbout"));
    pressAsAFinger(g, named(g, "btnReview"));
    ASSERT_EQ(review.sent().size(), 1u);
    const game::Intent& intent = review.sent().back();
    const std::string link = std::string(game::settings::kReviewLinkPrefix) + game::settings::kApplicationId;
    EXPECT_EQ(intent.className(), "android.content.Intent");
    EXPECT_EQ(intent.action(), "android.intent.action.VIEW");
    EXPECT_EQ(intent.data(), link);
    EXPECT_EQ(g.eng->platform().lastOpened(), link) << "the desktop opens the page in the browser";
}

TEST(MenuPanels, AnIntentTheDesktopCannotOpenIsSentAndLogged) {
    GameScene g;
    game::Activity activity(g.eng->platform(), g.eng->log());
    game::Intent store("android.content.Intent", "android.intent.action.VIEW");
    store.setData(game::Uri::parse("myket://comment?id=org.example"));
    EXPECT_FALSE(activity.startActivity(store));
    game::Intent call("android.content.Intent", "android.intent.action.CALL");
    call.setData(game::Uri::parse("https://example.org/"));
    EXPECT_FALSE(activity.startActivity(call));
    EXPECT_TRUE(g.eng->platform().opened().empty());
    EXPECT_EQ(g.eng->log().lines().size(), 2u);
}

// Every control of these panels can be touched where it is drawn, and is bound.
TEST(MenuPanels, TheAboutPanelsControlsAreOnTopAndBound) {
    GameScene g;
    g.menu->BTNopenAbout();
    for (const char* name : {"btnSite", "btnOtherGames", "btnPartnerSite", "btnReview", "btnOpenMakingOf",
                             "btnOpenTrailer", "btnCloseAbout"}) {
        engine::GameObject* c = named(g, name);
        ASSERT_NE(c, nullptr) << name;
        auto* r = c->get<engine::UiRect>();
        EXPECT_EQ(g.eng->touchAt(r->x + r->w / 2, r->y + r->h / 2).object, c) << name;
        ASSERT_NE(c->get<engine::Button>(), nullptr) << name;
        EXPECT_NE(c->get<engine::Button>()->target, nullptr) << name;
    }
    // The about panel takes the touches meant for the main menu under it.
    auto* cont = named(g, "btnContinue")->get<engine::UiRect>();
    const engine::Touch onContinue = g.eng->touchAt(cont->x + cont->w / 2, cont->y + cont->h / 2);
    EXPECT_EQ(onContinue.kind, engine::Touch::Kind::Cover);
    EXPECT_EQ(onContinue.object, g.menu->objM[8]);
}

}  // namespace

namespace {

/// The rectangle of a control or panel, reference pixels.
struct Box {
    float x0, y0, x1, y1;
    bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool holds(const Box& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
};
Box boxOf(const engine::UiRect& r) {
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

bool within(const engine::GameObject& o, const engine::GameObject& root) {
    for (const engine::GameObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

}  // namespace

// Every panel a player opens over the main menu hides what lies under it: it is opaque, and a
// menu button it lies over is covered whole, never cut in half with the rest showing.
TEST(MenuPanels, APanelOverTheMenuHidesWhatIsUnderIt) {
    struct Row {
        const char* how;
        void (game::main::*press)();
        size_t panel;
        bool savedStory;
    };
    using M = game::main;
    const Row rows[] = {
        {"About", &M::BTNopenAbout, 8, false},
        {"Continue without a saved story", &M::BTNcontinueGame, 18, false},
        {"New game over a saved story", &M::BTNallarmNewGame, 3, true},
        {"How to play", &M::BTNopenVidLearn, 17, false},
        {"Making of", &M::BTNopenVidmake, 11, false},
        {"Trailer", &M::BTNopenVidTriler, 12, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        GameScene g;
        if (r.savedStory) g.store().set("dv_lbig", 1);
        (g.menu->*r.press)();
        engine::GameObject* panel = g.menu->objM[r.panel];
        ASSERT_TRUE(panel->visible());
        const auto* rect = panel->get<engine::UiRect>();
        ASSERT_NE(rect, nullptr);
        EXPECT_FLOAT_EQ(rect->color.a, 1.0f) << panel->name() << " lets the menu show through";
        const Box over = boxOf(*rect);
        for (const auto& o : g.eng->scene()->objects()) {
            if (!o->visible() || !o->get<engine::Button>() || !o->get<engine::UiRect>()) continue;
            if (!within(*o, *g.menu->objM[0])) continue;  // the main menu's own buttons
            const Box under = boxOf(*o->get<engine::UiRect>());
            EXPECT_TRUE(!over.meets(under) || over.holds(under))
                << panel->name() << " covers part of " << o->name() << " and leaves the rest showing";
        }
    }
}
