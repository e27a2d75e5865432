// What the show button reveals on the real town: the list the game gives (by the story's stage),
// what of it is in view headless, the button itself and its key, and the names the town shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/internal/sight.h"
#include "flow/game.h"
#include "shared/townsfolk.h"
#include "support/game_engine.h"
#include "world/player.h"
#include "world/town_rules.h"

namespace {

using game::player;

class Reveal : public ::testing::Test, protected test::GameEngine {
protected:
    Reveal() : GameEngine(true) {
        eng->loadSceneNow(1);
        eng->runFrame();
    }
    player& pl() { return script<player>(); }
    /// Play has begun: the character free, the show button shown by the tick, and on.
    void playAndHold() {
        pl().dontMove = false;
        run(0.6);
        pl().BtnRevealToggle();
    }
    void run(double seconds) {
        engine::Ticks until = eng->clock().now + engine::secondsToTicks(seconds);
        while (eng->clock().now < until) eng->runFrame();
    }
    /// Each label the game would have marked, with how many things carry it.
    std::multiset<std::string> listed() {
        std::multiset<std::string> out;
        for (const engine::Tappable& t : game::windowHooks().tappables(*eng)) out.insert(t.label);
        return out;
    }
    bool has(const std::string& label) { return listed().count(label) > 0; }
};

TEST_F(Reveal, NothingUnlessTheShownButtonIsOn) {
    pl().BtnRevealToggle();
    EXPECT_TRUE(listed().empty()) << "on the menu the button is hidden: nothing, even though on";
    pl().BtnRevealToggle();
    pl().dontMove = false;
    run(0.6);
    ASSERT_TRUE(pl().btnReveal->visible());
    EXPECT_TRUE(listed().empty()) << "shown, not on";
    pl().BtnRevealToggle();
    EXPECT_FALSE(listed().empty());
    // A conversation holds the character: the button goes at the next tick, and the marks with it.
    pl().dontMove = true;
    run(0.6);
    EXPECT_TRUE(listed().empty());
}

// Everyone whose tap is taken, every door and board, the checks the story offers now; the items
// only once they can be taken, and each gone when taken.
TEST_F(Reveal, WhatIsListedFollowsTheStory) {
    playAndHold();
    auto l = listed();
    for (const char* who : {"Lbig", "Pman", "Vadi", "Ham", "Nazm", "Fre", "Sim", "Doc", "Naser",
                            "Music kiosk", "Hotel clerk", "Computer", "Statue", "Game screen", "Old cell"})
        EXPECT_EQ(l.count(who), 1u) << who;
    // Every door by what its sign says: the number, and what lies behind it where that is named.
    EXPECT_EQ(l.count("Door"), 0u);
    for (const char* door : {"1 \u00b7 House", "8 \u00b7 Workshop", "18 \u00b7 Caf\u00e9", "22", "32"})
        EXPECT_EQ(l.count(door), 1u) << door;
    EXPECT_EQ(l.count("Notice board"), 6u);
    EXPECT_EQ(l.count("Dudi"), 0u) << "not tappable before the café scene";
    for (const char* later : {"Fuse", "Gear", "Machine", "Safe", "Heater", "Generator", "Temperature panel"})
        EXPECT_EQ(l.count(later), 0u) << later;

    pl()._pman->talk = 1;  // the first conversation with Pman opens the fuses, gears and the machine
    l = listed();
    EXPECT_EQ(l.count("Fuse"), 2u);
    EXPECT_EQ(l.count("Gear"), 2u);
    EXPECT_EQ(l.count("Machine"), 1u);
    pl()._dudi->object().get<engine::Collider>()->enabled = true;  // as the café scene leaves it
    EXPECT_EQ(listed().count("Dudi"), 1u);

    // A taken item leaves the world: listed by its zone still, but never in view.
    engine::GameObject* fuse = pl().objTake[0];
    fuse->setActive(false);
    std::vector<engine::Tappable> taken = {{fuse, "Fuse"}};
    EXPECT_TRUE(engine::revealInView(*eng, taken).empty());
}

// On the street where the story begins (the first street camera), what is in view is marked and
// what stands in the rooms across the town is not.
TEST_F(Reveal, OnTheFirstStreetOnlyWhatIsInViewIsMarked) {
    playAndHold();
    for (engine::Camera* c : pl().cameras) c->object().setActive(false);
    pl().cameras[1]->object().setActive(true);
    auto marks = engine::revealInView(*eng, game::windowHooks().tappables(*eng));
    std::multiset<std::string> seen;
    for (const auto& m : marks) {
        seen.insert(m.label);
        EXPECT_GE(m.at.x, 0);
        EXPECT_LT(m.at.x, 1280);
        EXPECT_LE(m.at.distance, engine::kReadingDistance);
    }
    EXPECT_EQ(seen.count("Lbig"), 1u);
    EXPECT_EQ(seen.count("Pman"), 1u);
    EXPECT_EQ(seen.count("1 \u00b7 House"), 1u);
    for (const char* elsewhere : {"Ham", "Fre", "Sim", "Doc", "Naser", "Computer", "Hotel clerk"})
        EXPECT_EQ(seen.count(elsewhere), 0u) << elsewhere << " is in a room elsewhere";
}

// A tap turns the show button on and the next off, as its words and colour say; Tab taps it as a
// finger would (held down, once), while the button is shown and only then.
TEST_F(Reveal, ATapOrTabTurnsTheShowButtonOnAndOff) {
    auto words = [&] { return pl().btnReveal->get<engine::TextLabel>()->text; };
    auto fill = [&] { return pl().btnReveal->get<engine::UiRect>()->color.r; };
    const std::string offWords = words();
    const float offFill = fill();
    eng->setKeyBindings(game::windowHooks().keys);
    eng->input().pushKey({"Tab", true});
    eng->runFrame();
    EXPECT_FALSE(pl().revealHeld) << "on the menu the button is hidden";
    eng->input().pushKey({"Tab", false});
    for (const char* menu : {"mainMenu", "menuElement"}) eng->scene()->findAny(menu)->setActive(false);
    pl().dontMove = false;
    run(0.6);
    const engine::UiRect& at = *pl().btnReveal->get<engine::UiRect>();
    struct Step {
        const char* what;
        bool tab;  ///< by the key, else a tap on the button
        bool on;
    } steps[] = {{"a tap", false, true},
                 {"another tap", false, false},
                 {"Tab", true, true},
                 {"Tab again", true, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.tab) {
            eng->input().pushKey({"Tab", true});
            run(1.0);  // held down a while: one turn
            eng->input().pushKey({"Tab", false});
        } else {
            eng->input().push({at.x + at.w / 2, at.y + at.h / 2, true});
            eng->runFrame();
            eng->input().push({at.x + at.w / 2, at.y + at.h / 2, false});
        }
        run(0.6);  // a status tick too: it keeps the looks
        EXPECT_EQ(pl().revealHeld, s.on);
        EXPECT_EQ(listed().empty(), !s.on);
        EXPECT_EQ(words(), s.on ? "Show all: on" : offWords);
        EXPECT_EQ(fill() != offFill, s.on) << "lit while on";
    }
    EXPECT_EQ(offWords, "Show all: off") << "the scene draws it off, in the game's words for off";
}

// Names belong to walking the streets: the world cameras write them, and no close-up, look,
// conversation or cutscene camera writes them over its picture.
TEST_F(Reveal, OnlyTheWorldCamerasWriteNames) {
    auto names = [](engine::GameObject* o) { return o->get<engine::Camera>()->names; };
    for (engine::Camera* c : pl().cameras) EXPECT_TRUE(c->names) << c->object().name();
    for (const player::Cameras* set : {&pl().infCams, &pl().checkCams, &pl().talkCams})
        for (engine::Camera* c : *set) EXPECT_FALSE(names(&c->object())) << c->object().name();
    int closeUps = 0;
    for (const auto& o : eng->scene()->objects())
        if (auto* c = o->get<engine::Camera>(); c && !c->main) {
            ++closeUps;
            EXPECT_FALSE(c->names) << o->name();
        }
    EXPECT_GT(closeUps, 30);
}

// One name for each townsperson wherever a player reads it: the names over the town, the signs
// and every word on the screen call them as their captions do, never by another of their names.
TEST_F(Reveal, EachTownspersonGoesByOneNameOnTheScreen) {
    struct Other {
        const char* name;  ///< another name a townsperson has gone by
        const char* theirs;
    } others[] = {{"Doctor", "Doc"}, {"Paman", "Pman"}, {"Elbig", "Lbig"}};
    const std::regex word(R"(\b(Doctor|Paman|Elbig)\b)");
    int read = 0;
    for (const auto& o : eng->scene()->objects()) {
        std::vector<std::string> said;
        if (auto* r = o->get<engine::Renderer>()) said.push_back(r->label);
        if (auto* sign = o->get<engine::Sign>()) said.push_back(sign->text);
        if (auto* t = o->get<engine::TextLabel>()) said.push_back(t->text);
        for (const std::string& words : said) {
            ++read;
            std::smatch m;
            if (!std::regex_search(words, m, word)) continue;
            for (const Other& other : others)
                if (m[1] == other.name)
                    ADD_FAILURE() << o->name() << " calls " << other.theirs << " \"" << other.name
                                  << "\": " << words;
        }
    }
    EXPECT_GT(read, 100);
}

// The names drawn over the town are a player's words: never an object's own name (the game's tap
// names, "walker1") unless it is also the name a speaker goes by in the captions ("Lbig"), and
// each begins as a name or a sentence does. A sign's words are read as a name is, after the
// door's number that leads them (the one number a player is shown: the walkthrough's).
TEST_F(Reveal, TheTownIsLabelledInAPlayersWords) {
    std::set<std::string> objectNames;
    for (const auto& o : eng->scene()->objects()) objectNames.insert(o->name());
    for (const auto& o : eng->scene()->objects())
        for (const auto& c : o->components())
            if (auto* a = dynamic_cast<const engine::AudioSource*>(c.get()); a && !a->clip.caption.empty())
                objectNames.erase(a->clip.caption.substr(0, a->clip.caption.find(": ")));
    int labels = 0;
    for (const auto& o : eng->scene()->objects()) {
        std::string label;
        if (auto* r = o->get<engine::Renderer>()) label = r->label;
        if (auto* e = o->get<engine::ParticleEffect>()) label = e->label;
        if (auto* sign = o->get<engine::Sign>()) {
            size_t line = sign->text.find('\n');
            bool numbered = std::isdigit(static_cast<unsigned char>(sign->text[0]));
            if (numbered && line == std::string::npos) {
                ++labels;  // a number alone: nothing behind the door is named
                continue;
            }
            label = numbered ? sign->text.substr(line + 1) : sign->text;
        }
        if (label.empty()) continue;
        ++labels;
        EXPECT_EQ(objectNames.count(label), 0u)
            << o->name() << " is labelled with an object's name: " << label;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(label[0]))) << o->name() << ": " << label;
        EXPECT_EQ(std::count_if(label.begin(), label.end(), [](char c) { return std::isdigit(c); }), 0)
            << o->name() << ": a number is the game's, not the player's: " << label;
    }
    EXPECT_GT(labels, 50);
}

// One name for each townsperson: the name over them in the street is the one their captions give
// them when they speak, and the one the credits thank.
TEST_F(Reveal, EachTownspersonIsNamedOverTheirHeadAsTheirCaptionsNameThem) {
    struct Row {
        const char* tapName;
        player::Sounds player::*lines;  ///< the lines they say
    };
    const Row rows[] = {
        {"Lbig", &player::auLb}, {"Pman", &player::auPm}, {"vadi", &player::auLv}, {"ham", &player::auLa},
        {"nazm", &player::auLn}, {"fre", &player::auMa},  {"dudi", &player::auLd}, {"sim", &player::auLc},
        {"doc", &player::auDc},  {"naser", &player::auN},
    };
    std::string credits;
    for (const auto& o : eng->scene()->objects())
        if (auto* t = o->get<engine::TextLabel>()) credits += t->text + "\n";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tapName);
        engine::GameObject* who = eng->scene()->findAny(r.tapName);
        ASSERT_NE(who, nullptr);
        const auto* looks = who->get<engine::Renderer>();
        ASSERT_NE(looks, nullptr);
        const auto& lines = pl().*r.lines;
        ASSERT_FALSE(lines.empty());
        const std::string& caption = lines[0]->clip.caption;
        std::string speaker = caption.substr(0, caption.find(": "));
        EXPECT_EQ(looks->label, speaker) << "over their head, and in their captions";
        EXPECT_NE(credits.find(speaker), std::string::npos)
            << "in the scene's words (the credits name everyone)";
    }
}

// Every door carries a sign, on the door the camera sees, that leads with the number the game
// gives the door (the walkthrough's): the door button at "colD9" is door 8, and its sign says 8.
TEST_F(Reveal, EveryDoorsSignLeadsWithTheGamesNumberForIt) {
    int doors = 0;
    for (const game::NamedZone& z : game::namedZones()) {
        if (z.door <= 0) continue;
        ++doors;
        SCOPED_TRACE(z.name);
        engine::GameObject* zone = eng->scene()->findAny(z.name);
        ASSERT_NE(zone, nullptr);
        const engine::Sign* sign = nullptr;
        for (engine::GameObject* leaf : zone->children())
            for (engine::GameObject* c : leaf->children())
                if (c->get<engine::Sign>()) sign = c->get<engine::Sign>();
        ASSERT_NE(sign, nullptr) << "no sign on the door";
        EXPECT_EQ(sign->text.substr(0, sign->text.find('\n')), std::to_string(z.door));
    }
    EXPECT_EQ(doors, 39);
}

// The walkthrough is written in the words of the signs: every door it sends the player to is
// one whose sign leads with that number, and where it names the door ("door 8 (Workshop)") the
// sign says that name.
TEST_F(Reveal, TheWalkthroughNamesEachDoorAsItsSignDoes) {
    std::map<std::string, std::string> signs;  // number -> what lies behind, as written
    for (const auto& o : eng->scene()->objects())
        if (auto* sign = o->get<engine::Sign>()) {
            size_t line = sign->text.find('\n');
            signs[sign->text.substr(0, line)] = line == std::string::npos ? "" : sign->text.substr(line + 1);
        }
    const std::regex door(R"([Dd]oor (\d+)( \(([^)]+)\))?)");
    int named = 0;
    for (int i = 0;; ++i) {
        engine::GameObject* step = eng->scene()->findAny("walkthroughStep" + std::to_string(i));
        if (!step) break;
        const std::string& words = step->get<engine::TextLabel>()->text;
        for (std::sregex_iterator m(words.begin(), words.end(), door), end; m != end; ++m) {
            ++named;
            auto it = signs.find((*m)[1]);
            ASSERT_NE(it, signs.end()) << words << ": no door's sign says " << (*m)[1];
            if ((*m)[3].matched) {
                EXPECT_EQ(it->second, (*m)[3].str()) << words;
            }
        }
    }
    EXPECT_GT(named, 0) << "the walkthrough names no door";
}

}  // namespace
