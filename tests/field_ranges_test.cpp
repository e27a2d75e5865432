// Whole-number fields the game adds to, at the ends of 32 bits in a scene file: each is either
// refused at load (a counter with a range of its own) or held at the largest value as it grows
// (a counter nothing in play bounds). Either way no addition passes the end, which the sanitizer
// build would catch as an overflow.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/internal/error.h"
#include "shared/att.h"
#include "shared/townsfolk.h"
#include "tests/support/game_engine.h"
#include "world/player.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

/// The game scene with one field of one script class set, in a folder of its own.
class EditedScene {
public:
    EditedScene(const std::string& type, const std::string& field, int64_t value) {
        std::ifstream in(std::string(SP_SCENE_DIR) + "/scene1.json");
        json scene = json::parse(in);
        bool found = false;
        auto walk = [&](auto& self, json& objects) -> void {
            for (json& o : objects) {
                if (o.contains("components"))
                    for (json& c : o["components"])
                        if (c["type"] == type && !found) {
                            c[field] = value;
                            found = true;
                        }
                if (o.contains("children")) self(self, o["children"]);
            }
        };
        walk(walk, scene["objects"]);
        if (!found) throw std::runtime_error("the scene has no " + type);
        std::string tmpl = (fs::temp_directory_path() / "field_ranges.XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
        top = tmpl;
        // The scene in a folder beside the game's meshes, as the game's own is.
        dir = top + "/scenes";
        fs::create_directory(dir);
        fs::create_directory_symlink(fs::path(SP_SCENE_DIR).parent_path() / "assets", top + "/assets");
        std::ofstream(dir + "/scene1.json") << scene.dump();
    }
    ~EditedScene() {
        std::error_code ec;
        fs::remove_all(top, ec);
    }
    std::string top, dir;
};

struct Refused {
    const char* type;
    const char* field;
    int64_t value;
    const char* said;  ///< empty: the value loads
};

TEST(FieldRanges, CountersWithARangeRefuseWhatPassesIt) {
    const Refused cases[] = {
        {"player", "lohCount", INT32_MAX,
         "field 'lohCount': holds whole numbers from 0 to 1000, found 2147483647"},
        {"player", "lohCount", -1, "field 'lohCount': holds whole numbers from 0 to 1000, found -1"},
        {"player", "lohCount", 1000, ""},
        {"player", "gearCount", INT32_MAX, "field 'gearCount': holds whole numbers from 0 to 1000"},
        {"player", "fuseCount", INT32_MAX, "field 'fuseCount': holds whole numbers from 0 to 1000"},
        {"player", "cinemaSecFind", INT32_MAX, "field 'cinemaSecFind': holds whole numbers from 0 to 1000"},
        {"player", "heatInt", INT32_MAX, "field 'heatInt': holds whole numbers from -1000 to 1000"},
        {"player", "heatInt", INT32_MIN, "field 'heatInt': holds whole numbers from -1000 to 1000"},
        {"player", "heatInt", -1000, ""},
        {"player", "heatInt", 1000, ""},
        {"fa", "currentPointIndex", INT32_MAX,
         "field 'currentPointIndex': holds whole numbers from 0 to 65535"},
        {"fa", "currentPointIndex", -1, "field 'currentPointIndex': holds whole numbers from 0 to 65535"},
        {"fa", "currentPointIndex", 65535, ""},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field + " = " + std::to_string(c.value));
        EditedScene scene(c.type, c.field, c.value);
        test::GameEngine g(true, nullptr, scene.dir);
        std::string error;
        try {
            g.eng->loadSceneNow(1);
            for (int i = 0; i < 120; ++i) g.eng->runFrame();  // the walkers walk on, the heat shows
        } catch (const engine::SceneError& e) {
            error = e.what();
        }
        if (*c.said == 0)
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
}

struct Held {
    const char* type;
    int32_t (*timer)(test::GameEngine&);
};

TEST(FieldRanges, SecondsCountersStopAtTheLargestValue) {
    const Held cases[] = {
        {"player", [](test::GameEngine& g) { return g.script<game::player>().timer; }},
        {"att", [](test::GameEngine& g) { return g.script<game::att>().timer; }},
        {"lbig", [](test::GameEngine& g) { return g.script<game::lbig>().timer; }},
    };
    for (const Held& c : cases) {
        SCOPED_TRACE(c.type);
        EditedScene scene(c.type, "timer", INT32_MAX - 1);
        test::GameEngine g(false, nullptr, scene.dir);
        g.eng->loadSceneNow(1);
        for (int i = 0; i < 60 * 3 + 30; ++i) g.eng->runFrame();  // three and a half seconds
        EXPECT_EQ(c.timer(g), INT32_MAX);
    }
}

}  // namespace
