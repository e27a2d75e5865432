// A map pin puts its control where the object it follows stands on the map, by the first of its
// areas that holds it, from the scene's load on and after every frame; nowhere when no area
// holds it or the object is gone.
#include <gtest/gtest.h>

#include <optional>

#include "support/fixture.h"

namespace {

// The streets: ground 20 x 20 on 200 x 200 pixels at (100, 100); the rooms: 10 x 10 at (400, 100)
// on 50 x 50; a third area under the streets' north-east corner, which the streets hide.
const char* kScene = R"({"objects": [
  {"name": "walker", "position": [0, 0, 0]},
  {"name": "pin", "components": [{"type": "UiRect", "rect": [0, 0, 10, 20]},
     {"type": "MapPin", "follow": "walker", "areas": [[-10, -10, 10, 10, 100, 100, 200, 200],
                                                     [50, 50, 60, 60, 400, 100, 50, 50],
                                                     [0, 0, 10, 10, 900, 900, 10, 10]]}]}]})";

struct Fixture {
    Fixture() : w(types) {
        w.scene(0, kScene);
        w.load(0);
    }
    engine::GameObject& walker() { return *w.engine->scene()->find("walker"); }
    engine::GameObject& pinObject() { return *w.engine->scene()->find("pin"); }
    /// The centre of the pin's control, or nothing where it is not placed.
    std::optional<std::pair<float, float>> centre() {
        auto& o = pinObject();
        if (!o.get<engine::MapPin>()->placed) return std::nullopt;
        auto* r = o.get<engine::UiRect>();
        return std::pair{r->x + r->w / 2, r->y + r->h / 2};
    }
    engine::ScriptTypes types;
    test::World w;
};

TEST(MapPin, StandsWhereTheFollowedObjectStandsOnTheMap) {
    struct Case {
        const char* what;
        float x, z;
        std::optional<std::pair<float, float>> at;
    };
    const Case cases[] = {
        {"the streets' middle", 0, 0, std::pair{200.0f, 200.0f}},
        {"north-west corner: north is up", -10, 10, std::pair{100.0f, 100.0f}},
        {"south-east corner", 10, -10, std::pair{300.0f, 300.0f}},
        {"a room, at its own scale", 55, 57.5f, std::pair{425.0f, 112.5f}},
        {"the first area that holds it wins", 5, 5, std::pair{250.0f, 150.0f}},
        {"between the areas", 30, 0, std::nullopt},
        {"just past the streets' east edge", 10.01f, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.walker().transform().setPosition({c.x, 0, c.z});
        f.w.engine->runFrame();
        EXPECT_EQ(f.centre(), c.at) << c.what;
    }
}

TEST(MapPin, IsPlacedAtLoadFollowsEveryFrameAndGoesWithItsObject) {
    Fixture f;
    EXPECT_EQ(f.centre(), (std::pair{200.0f, 200.0f}));  // before any frame: the first picture shows it
    f.walker().transform().setPosition({-5, 0, 0});
    f.w.engine->runFrame();
    EXPECT_EQ(f.centre(), (std::pair{150.0f, 200.0f}));
    f.walker().transform().setPosition({0, 0, -5});
    f.w.engine->runFrame();
    EXPECT_EQ(f.centre(), (std::pair{200.0f, 250.0f}));
    // Off the map the control keeps its last place but is not placed; back on, it is again.
    f.walker().transform().setPosition({30, 0, 0});
    f.w.engine->runFrame();
    EXPECT_EQ(f.centre(), std::nullopt);
    f.walker().transform().setPosition({0, 0, 0});
    f.w.engine->runFrame();
    EXPECT_EQ(f.centre(), (std::pair{200.0f, 200.0f}));
    f.w.engine->destroy(f.walker());
    f.w.engine->runFrame();
    f.w.engine->runFrame();
    EXPECT_EQ(f.centre(), std::nullopt);
}

TEST(MapPin, ATemplateCannotCarryOne) {
    engine::ScriptTypes types;
    std::string m =
        test::loadError(types, R"({"objects": [{"name": "a"}], "templates": [{"name": "t", "components": [
        {"type": "MapPin", "follow": "a"}]}]})");
    EXPECT_EQ(m,
              "scene0.json: object 't', component 'MapPin': a template cannot carry a MapPin: the engine "
              "finds the pins when "
              "the scene loads");
}

}  // namespace
