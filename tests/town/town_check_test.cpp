// The scene check on the town as the generator writes it, and on broken copies of it: each copy
// carries one fault a player would meet, and the check must name it.
#include "town/town_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "support/game_engine.h"
#include "world/player.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// The town loaded headless with physics and navigation, from `sceneDir`.
struct Town : test::GameEngine {
    // The default is the folder of the real scene files; a test of a broken town passes the folder
    // of a BrokenCopy instead.
    explicit Town(const std::string& sceneDir = SP_SCENE_DIR) : test::GameEngine(true, nullptr, sceneDir) {
        // Scene 1 is the town, read from scene1.json, the file that BrokenCopy edits. A scene the
        // loader refuses throws out of this constructor, so no Town exists then; the test of the
        // doubled zone relies on that.
        eng->loadSceneNow(1);
    }
    std::vector<std::string> faults() {
        return test::townFaults(*eng, backend.screenWidth(), backend.screenHeight());
    }
};

// Each line starts with its own line break and indent, so the list reads well straight after the
// words "faults:", and an empty list adds nothing.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

TEST(TownCheck, TheTownHasNoFault) {
    Town town;
    // Stops the test at once when there is no navigation mesh, so that an empty fault list is not
    // accepted from a town nobody could walk in.
    ASSERT_TRUE(town.eng->navigation().available());
    auto faults = town.faults();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << joined(faults);
}

/// The object of the scene file named `name`, wherever it hangs.
json* find(json& objects, const std::string& name) {
    // Depth first: an object's own name is tried before its children, and the first match wins.
    // The result points into the given json, so it holds only until an array that contains the
    // object grows or shrinks; look the object up again after such a change.
    for (json& o : objects) {
        // An object without a name counts as having an empty one, so it is passed over and its
        // children are still searched.
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (json* c = find(o["children"], name)) return c;
    }
    return nullptr;
}

/// A copy of the scene files in a folder of its own, the town changed by `edit`.
class BrokenCopy {
public:
    explicit BrokenCopy(const std::string& what, const std::function<void(json&)>& edit) {
        // A folder of its own, never one of the same name that another run of these tests on
        // this machine (another build, another worktree) is using at the same time.
        std::string tmpl = (fs::path(::testing::TempDir()) / ("broken_town_" + what + "_XXXXXX")).string();
        // mkdtemp writes the final letters over the six X's in place, which is why it gets the
        // string's own buffer and why dir_ is set only afterwards.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a folder like " + tmpl);
        dir_ = tmpl;
        // The folder replaces the whole scene folder for the engine, so the other scene goes in
        // too, unchanged.
        fs::copy_file(fs::path(SP_SCENE_DIR) / "scene0.json", dir_ / "scene0.json");
        std::ifstream in(fs::path(SP_SCENE_DIR) / "scene1.json");
        json town = json::parse(in);
        edit(town);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a Town reads it.
        std::ofstream(dir_ / "scene1.json") << town.dump();
    }
    // Deletes the folder with both scenes. Declare the copy before the Town that reads it, as the
    // tests here do, so that the Town is destroyed first.
    ~BrokenCopy() { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

/// The faults contain a line that holds every one of `words`.
::testing::AssertionResult named(const std::vector<std::string>& faults,
                                 const std::vector<std::string>& words) {
    for (const std::string& f : faults) {
        bool all = true;
        // All words must stand in the same fault line, in whatever order: "door 5" in one line and
        // "points[5]" in another do not count. The match is on plain substrings, so "col1" is also
        // found in "col14"; give enough words to tell the fault apart.
        for (const std::string& w : words) all = all && f.find(w) != std::string::npos;
        if (all) return ::testing::AssertionSuccess();
    }
    std::string want;
    for (const std::string& w : words) want += " '" + w + "'";
    return ::testing::AssertionFailure() << "no fault names" << want << "; the faults:" << joined(faults);
}

// A missing name fails the test, but the assertion returns only from this function: the edit that
// called it carries on and the copy is still written.
void moveTo(json& town, const std::string& name, json position) {
    json* o = find(town["objects"], name);
    ASSERT_NE(o, nullptr) << name;
    (*o)["position"] = std::move(position);
}

TEST(TownCheck, FindsTheFaultOfEachBrokenCopy) {
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {"a zone moved onto a floor no door leads to",
         [](json& t) {
             // The slab is 0.2 thick around y = -0.1, so its top lies at 0, and it reaches from
             // 295 to 305 in x and z. The zone put there has walkable ground inside, which leaves
             // the missing way to it as the fault, not a lack of ground.
             t["objects"].push_back(
                 {{"name", "lostFloor"},
                  {"position", {300, -0.1, 300}},
                  {"components",
                   {{{"type", "BoxCollider"}, {"size", {10, 0.2, 10}}}, {{"type", "Walkable"}}}}});
             moveTo(t, "colinfo1", {300, 1.1, 300});
         },
         {"colinfo1", "out of reach"}},
        {"a zone moved where nothing is walkable",
         [](json& t) {
             // Unlike the case above, no floor is added here, so the other message is expected.
             moveTo(t, "colCh8", {0, 40, 400});
         },
         {"colCh8", "no walkable point inside"}},
        {"a zone missing",
         [](json& t) {
             json& zones = find(t["objects"], "zones")->at("children");
             // Searches only the direct children of "zones". The zone's absence must be reported
             // by its name and a count of 0; the opposite, two of one name, is already refused at
             // loading and has its own test below.
             for (size_t i = 0; i < zones.size(); ++i)
                 if (zones[i]["name"] == "colD27") zones.erase(i);
         },
         {"colD27", "0 objects"}},
        {"an arrival point off the mesh",
         [](json& t) {
             moveTo(t, "point5", {-12.5, 0, 140});
         },
         {"door 5", "points[5]", "off the navigation mesh"}},
        {"the restore placement off the mesh",
         [](json& t) {
             moveTo(t, "point34", {-15, 0, -40});
         },
         {"restore placement", "off the navigation mesh"}},
        {"an arrival point in the zone it came from",
         [](json& t) {
             // door 3 (zone colD4) lands at point2; put point2 back into colD4.
             json* zone = find(t["objects"], "colD4");
             ASSERT_NE(zone, nullptr);
             json p = (*zone)["position"];
             // Keeps the zone's x and z but sets the height to 0, as for the other arrival points
             // moved in these cases.
             p[1] = 0;
             moveTo(t, "point2", p);
         },
         {"door 3", "inside colD4"}},
        {"a camera turned away from its place",
         [](json& t) {
             json* cam = find(t["objects"], "cam3");
             ASSERT_NE(cam, nullptr);
             (*cam)["rotation"] = {40, 180, 0};
         },
         {"col1", "cameras[3]", "does not show"}},
        {"a townsperson moved out of the view where one stands to tap it",
         [](json& t) {
             moveTo(t, "vadi", {-5, 0, -60});
         },
         {"vadi", "not in view of cameras[3]", "stand4"}},
        {"a conversation camera turned away",
         [](json& t) {
             json* cam = find(t["objects"], "talkCam4");
             ASSERT_NE(cam, nullptr);
             (*cam)["rotation"] = {0, 0, 0};
             (*cam)["position"] = {0, 3, -6};
         },
         {"talkCams[4]", "does not show vadi's face"}},
        {"the camera of a room with no camera zone turned to the wall",
         [](json& t) {
             json* cam = find(t["objects"], "cam34");
             ASSERT_NE(cam, nullptr);
             (*cam)["rotation"] = {-40, 0, 0};
         },
         {"colCh7", "not in view of cameras[34]", "no tap can walk into it"}},
        {"a door's look view left at the default place",
         [](json& t) {
             moveTo(t, "infCam1", {0, 3, -6});
         },
         {"infCams[1]", "look view of door 1", "stands"}},
        {"a door's look view turned round",
         [](json& t) {
             json* cam = find(t["objects"], "infCam14");
             ASSERT_NE(cam, nullptr);
             (*cam)["rotation"] = {0, 180, 0};
         },
         {"infCams[14]", "look view of door 5", "does not show colD6"}},
        {"a door zone's door taken away",
         [](json& t) {
             // Only what hangs under the zone goes; its own components stay, so the volume is
             // still there with nothing to offer.
             json* zone = find(t["objects"], "colD12");
             ASSERT_NE(zone, nullptr);
             zone->erase("children");
         },
         {"colD12", "holds no door, board or item"}},
        {"a board's zone lifted off the ground: its stand point lies under it",
         [](json& t) {
             json* zone = find(t["objects"], "colinfo4");
             ASSERT_NE(zone, nullptr);
             (*zone)["position"][1] = 6.0;
         },
         {"colinfo4", "a tap on board4 walks to", "outside the zone"}},
        {"a button of the town moved onto the shooter's fire button",
         [](json& t) {
             json* b = find(t["objects"], "btnReveal");
             ASSERT_NE(b, nullptr);
             // Written into the first component, so this edit, like the other rect edits below,
             // depends on the order of the components in the scene file.
             b->at("components").at(0)["rect"] = {1000, 600, 130, 56};
         },
         {"clubFire and btnReveal", "overlap"}},
        {"a panel's button moved onto a town button its panel leaves uncovered",
         [](json& t) {
             json* b = find(t["objects"], "btnBagClose");
             ASSERT_NE(b, nullptr);
             b->at("components").at(0)["rect"] = {1100, 600, 200, 56};
         },
         {"btnPause and btnBagClose", "overlap"}},
        {"a panel made clear, so that the town buttons under it can be touched through it",
         [](json& t) {
             json* p = find(t["objects"], "quenlartCons");
             ASSERT_NE(p, nullptr);
             // A reference into the town, so the changes reach the file. Both the blocking mark
             // and the visible colour are taken away, and btnLook is then laid where the panel has
             // its consoleClose, which gives the pair to be named.
             json& r = p->at("components").at(0);
             r.erase("blocks");
             r["color"] = {0, 0, 0, 0};
             json* b = find(t["objects"], "btnLook");
             b->at("components").at(0)["rect"] = {900, 60, 110, 56};
         },
         {"btnLook and consoleClose", "overlap"}},
        {"a townsperson turned away from where one talks to her",
         [](json& t) {
             json* fre = find(t["objects"], "fre");
             ASSERT_NE(fre, nullptr);
             (*fre)["rotation"] = {0, 0, 0};
         },
         {"fre", "does not face stand9"}},
        {"the club's screen standing out in the room, off its wall",
         [](json& t) {
             moveTo(t, "vidClub", {1.4, 1.6, 4.0});
         },
         {"vidClub", "no wall right behind it"}},
        {"the wall behind the cinema's screen as low as the others",
         [](json& t) {
             // The middle drops to 0.5 together with the height of 1.0, so the wall still stands
             // on the ground, from 0 to 1, and is merely too low instead of floating.
             json* wall = find(t["objects"], "vidCinemaWall");
             ASSERT_NE(wall, nullptr);
             (*wall)["components"][0]["size"] = {3.6, 1.0, 0.3};
             (*wall)["position"] = {1.4, 0.5, 5};
         },
         {"vidCinema", "no wall right behind it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index in the array, such as 0 for the first, goes into the folder's name; the
        // trace above carries the readable description.
        BrokenCopy copy(std::to_string(&c - cases), c.edit);
        Town town(copy.dir());
        // Asks only that the expected fault is among those found, since one edit may well cause
        // several. As an EXPECT it lets the remaining cases run after a failure.
        EXPECT_TRUE(named(town.faults(), c.named));
    }
}

TEST(TownCheck, AZoneMadeTwiceIsRefusedWhenTheSceneLoads) {
    BrokenCopy copy("twice", [](json& t) {
        // Copied by value before the push: adding to the array may move its elements, and a
        // pointer from find would then dangle.
        json again = *find(t["objects"], "colTake4");
        t["objects"].push_back(again);
    });
    try {
        Town town(copy.dir());
        FAIL() << "a town with two colTake4 loaded";
    } catch (const std::exception& e) {
        // Checks the message as well, so that a load failing for another reason, such as an
        // unreadable file, does not pass as the refusal meant here.
        EXPECT_NE(std::string(e.what()).find("duplicate object name 'colTake4'"), std::string::npos)
            << e.what();
    }
}

TEST(TownCheck, EveryZoneOffersWhatItsRuleSaysToTheCharacterStandingInIt) {
    // A Town of its own, because the check runs frames and changes the story stages, which would
    // carry over into another test.
    Town town;
    town.eng->scene()->findAny("mainMenu")->setActive(false);  // play as if the menu had been left
    auto faults = test::zoneEntryFaults(*town.eng);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << joined(faults);
}

TEST(TownCheck, ATapOnWhatAZoneHoldsWalksIntoTheZone) {
    Town town;
    ASSERT_TRUE(town.eng->navigation().available());
    auto faults = test::thingTapFaults(*town.eng, town.backend.screenWidth(), town.backend.screenHeight());
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << joined(faults);
}

TEST(TownCheck, AZoneThatNeverTriggersOffersNothing) {
    // Switched off, a volume is still where it was, but the character walks through it unseen.
    BrokenCopy copy("silent", [](json& t) {
        // Silences one zone for each kind of offer: board, door, camera, check and item. The
        // number in a zone's name need not be the index reported: colD5 belongs to door 4 and
        // colTake6 to item 7, while colinfo2 is board 2.
        for (const char* name : {"colinfo2", "colD5", "col14", "colCh4", "colTake6"})
            for (json& c : find(t["objects"], name)->at("components")) c["enabled"] = false;
    });
    Town town(copy.dir());
    town.eng->scene()->findAny("mainMenu")->setActive(false);
    auto faults = test::zoneEntryFaults(*town.eng);
    EXPECT_TRUE(named(faults, {"colinfo2", "look button is not offered for board 2"}));
    EXPECT_TRUE(named(faults, {"colD5", "door button is not offered for door 4"}));
    EXPECT_TRUE(named(faults, {"col14", "cameras[1] is not on"}));
    EXPECT_TRUE(named(faults, {"colCh4", "check button is not offered for check 4"}));
    EXPECT_TRUE(named(faults, {"colTake6", "hand button is not offered for item 7"}));
    // The scene check must also name the switched-off volume, not only the check that puts the
    // character into the zones.
    EXPECT_TRUE(named(town.faults(), {"colD5", "not an enabled box trigger volume"}));
}

// The loader refuses a scene whose arrays are short or whose buttons name a missing handler;
// these faults come from a scene changed while it runs, as copies made and objects destroyed do.
TEST(TownCheck, FindsAWiredArrayCutShortOrEmptiedAndAButtonUnbound) {
    Town town;
    auto& p = town.script<game::player>();
    const engine::FieldInfo* points = p.type().field("points");
    ASSERT_NE(points, nullptr);
    // Leaves entries 0 to 4, so points[5], where door 5 arrives, is the first one gone. That one
    // cut must give two faults: the short field and the door without an arrival point.
    points->resize(p, 5);
    // The button object stays in place; without a target, handlerOf returns an empty string for
    // it.
    p.btnDor->get<engine::Button>()->target = nullptr;
    // Empties entry 2 and keeps the array's length, so this must be reported by index and not as a
    // short array.
    ASSERT_TRUE(p.type().field("Standpoints")->setRef(p, 2, engine::Ref{}));
    auto faults = town.faults();
    // The least length is read from the registry, so the expected text follows if the field's
    // declared minimum changes.
    EXPECT_TRUE(
        named(faults, {"field points", "5 entries", "at least " + std::to_string(points->minLength)}));
    EXPECT_TRUE(named(faults, {"door 5", "points[5]", "not wired"}));
    EXPECT_TRUE(named(faults, {"btnDor", "no handler"}));
    EXPECT_TRUE(named(faults, {"field Standpoints, index 2", "wired to nothing"}));
}

}  // namespace
