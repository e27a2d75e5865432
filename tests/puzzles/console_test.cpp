// The town computer's console: page buttons, the page kept over a close, the exit, the five
// store links through the platform, and the clues its pages give to the safe and the panel.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "puzzle_scene.h"
#include "puzzles/settings.h"

namespace {

using puzzles_test::PuzzleScene;

// Drives the town computer's console by handler name and reads the result back from the scene.
// Most tests open it with openConsole, press buttons, then compare the page numbers from shown
// with the one expected; the clue and reading tests skip the opening and collect each page's text
// with pageText. Expected links, titles and clues are built from game::settings, so the tests
// follow a change there and fail when the pages do not.
class Console : public PuzzleScene {
protected:
    /// What the check button at the computer does: the console shown, the character held.
    void openConsole() {
        p->btnCheck->setActive(false);
        p->quenlartCons->setActive(true);
        // Set here so that the closing test can see the exit button clear it.
        p->dontMove = true;
    }
    std::vector<engine::GameObject*> pages() {
        // The order matters: position 0 is page 1, matching the number in the button names.
        return {p->osPage1, p->osPage2, p->osPage3, p->osPage4, p->osPage5, p->osPage6};
    }
    /// The pages shown, 1 to 6.
    std::vector<int> shown() {
        std::vector<int> on;
        auto all = pages();
        // Goes through every page, so comparing the result with {4} proves both that page 4 is
        // visible and that no other is.
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->visible()) on.push_back(int(i) + 1);
        return on;
    }
    /// Every text written on a page and on what it holds.
    std::string pageText(engine::GameObject* page) {
        std::string all;
        // Walks the tree with its own stack, ignoring visibility, so pages that are not open are
        // read too. Texts come out last child first, which suits searching but not reading in
        // order.
        std::vector<engine::GameObject*> todo{page};
        while (!todo.empty()) {
            engine::GameObject* o = todo.back();
            todo.pop_back();
            if (auto* t = o->get<engine::TextLabel>()) all += t->text + "\n";
            for (engine::GameObject* c : o->children()) todo.push_back(c);
        }
        return all;
    }
};

TEST_F(Console, ItOpensOnItsFirstPage) {
    openConsole();
    EXPECT_EQ(shown(), std::vector<int>{1});
}

TEST_F(Console, EachPageButtonShowsItsPageAloneEvenWhenPressedTwice) {
    openConsole();
    // Starts away from page 1, which is already showing, and reaches all six.
    for (int n : {3, 6, 1, 5, 2, 4, 4}) {
        SCOPED_TRACE(n);
        press("btnP" + std::to_string(n));
        EXPECT_EQ(shown(), std::vector<int>{n});
        // A second press must leave the page showing, not toggle it off.
        press("btnP" + std::to_string(n));
        EXPECT_EQ(shown(), std::vector<int>{n});
    }
}

TEST_F(Console, ClosingLetsTheCharacterGoAndTheLastPageIsShownNextTime) {
    openConsole();
    press("btnP4");
    press("BtnExitOScons");
    EXPECT_FALSE(p->quenlartCons->activeSelf());
    EXPECT_FALSE(p->dontMove);
    seconds(2);
    openConsole();
    EXPECT_EQ(shown(), std::vector<int>{4});
}

TEST_F(Console, TheFiveLinksOpenTheStorePagesAndNothingInTheGameChanges) {
    openConsole();
    press("btnP6");
    std::vector<std::string> expected;
    for (int n = 1; n <= 5; ++n) {
        press("BtnPromo" + std::to_string(n));
        const auto& game = game::settings::kOtherGames[n - 1];
        expected.push_back(std::string(game::settings::kStoreAddress) + "app/" + std::string(game.package));
    }
    // Comparing the whole list checks the order and that nothing else was opened.
    EXPECT_EQ(eng->platform().opened(), expected);
    // A set drops duplicates, so five entries mean five different addresses.
    std::set<std::string> distinct(expected.begin(), expected.end());
    EXPECT_EQ(distinct.size(), 5u);
    for (const std::string& url : expected) EXPECT_TRUE(engine::Platform::isWebAddress(url)) << url;
    EXPECT_TRUE(p->dontMove);
    EXPECT_TRUE(p->quenlartCons->activeSelf());
    EXPECT_EQ(shown(), std::vector<int>{6});
}

TEST_F(Console, EachLinkSaysTheGameItOpens) {
    openConsole();
    press("btnP6");
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        engine::GameObject& b = object("consoleGame" + std::to_string(n));
        // Ties the labelled object to the handler pressed in the link test.
        EXPECT_EQ(b.get<engine::Button>()->handler, "BtnPromo" + std::to_string(n));
        EXPECT_EQ(b.get<engine::TextLabel>()->text, std::string(game::settings::kOtherGames[n - 1].title));
        EXPECT_TRUE(b.visible());
    }
}

TEST_F(Console, ItsPagesGiveTheSafesCodeAndTheTemperatureOrderAsTheGameChecksThem) {
    std::string code, order;
    // Puts a space between characters, so "123" would be sought as "1 2 3".
    for (char c : game::settings::kSafeCode) code += code.empty() ? std::string(1, c) : std::string(" ") + c;
    // Likewise "ABC" would be sought as "A, then B, then C".
    for (char c : game::settings::kTemperatureOrder)
        order += order.empty() ? std::string(1, c) : std::string(", then ") + c;
    std::string all;
    for (engine::GameObject* page : pages()) all += pageText(page);
    EXPECT_NE(all.find("safe"), std::string::npos);
    EXPECT_NE(all.find(code), std::string::npos) << "no page gives the code " << code;
    EXPECT_NE(all.find(order), std::string::npos) << "no page gives the order " << order;
}

TEST_F(Console, EveryPageHasSomethingToRead) {
    for (engine::GameObject* page : pages()) {
        SCOPED_TRACE(page->name());
        // The size includes the newline pageText adds after each label.
        EXPECT_GT(pageText(page).size(), 60u);
    }
}

}  // namespace
