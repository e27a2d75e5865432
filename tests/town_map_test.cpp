// The town map on the real town: every floor the character can walk lies on the map, so the pin
// shows wherever the character goes; every piece's mark lies on the map's picture, each at its own
// place; the pin walks with the character.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "support/game_fixture.h"

namespace {

class TownMap : public test::GameScene {
protected:
    TownMap() : test::GameScene(true) {}
    /// The pin facing north, the one shown as a story begins; every pin follows the character alike.
    const engine::MapPin& pin() { return *object("mapYou_n").get<engine::MapPin>(); }
    engine::UiRect& rect(const std::string& name) { return *object(name).get<engine::UiRect>(); }
    static bool inside(const engine::UiRect& in, float x, float y) {
        return x >= in.x && y >= in.y && x <= in.x + in.w && y <= in.y + in.h;
    }
};

TEST_F(TownMap, EveryWalkableFloorLiesOnTheMapPicture) {
    const engine::UiRect& picture = rect("mapPicture");
    int floors = 0;
    for (const auto& o : eng->scene()->objects()) {
        if (!o->get<engine::Walkable>()) continue;
        ++floors;
        auto* box = o->get<engine::Collider>();
        ASSERT_NE(box, nullptr) << o->name();
        engine::Vec3 c = o->transform().position(), half = box->size() * 0.5f;
        // Its corners, a hand's breadth inside, where the character may stand.
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                float x = c.x + sx * (half.x - 0.1f), z = c.z + sz * (half.z - 0.1f), mx = 0, my = 0;
                ASSERT_TRUE(pin().toScreen(x, z, mx, my))
                    << o->name() << " at " << x << ", " << z << " is off the map";
                EXPECT_TRUE(inside(picture, mx, my)) << o->name() << " lies outside the map's picture";
            }
    }
    EXPECT_GT(floors, 1);  // the streets and the rooms
}

TEST_F(TownMap, EachPiecesMarkLiesOnThePictureAtAPlaceOfItsOwn) {
    const engine::UiRect& picture = rect("mapPicture");
    std::set<std::pair<int, int>> places;
    for (engine::GameObject* m : pl().tikmap) {
        ASSERT_NE(m, nullptr);
        const engine::UiRect& r = *m->get<engine::UiRect>();
        EXPECT_TRUE(inside(picture, r.x, r.y) && inside(picture, r.x + r.w, r.y + r.h)) << m->name();
        EXPECT_FALSE(r.image.empty()) << m->name();
        EXPECT_TRUE(places.insert({int(r.x), int(r.y)}).second) << m->name() << " sits on another mark";
        EXPECT_EQ(m->parent(), &object("map")) << m->name() << " is not on the map";
    }
}

TEST_F(TownMap, ThePinFollowsTheCharacterOutOfTheHouse) {
    object("mainMenu").setActive(false);
    object("menuElement").setActive(false);
    pl().dontMove = false;
    pl().Btn_MapOpen();
    runFor(0.1);
    const engine::UiRect& you = rect("mapYou_n");
    float homeX = you.x;
    ASSERT_TRUE(pin().placed);
    // Through the house's door onto the street: the pin goes from the rooms over to the streets.
    engine::GameObject& street = object("point0");
    pl().agent->warp(street.transform().position());
    runFor(0.1);
    ASSERT_TRUE(pin().placed);
    EXPECT_LT(you.x, homeX - 50) << "the streets lie left of the rooms";
    float mx = 0, my = 0;
    ASSERT_TRUE(pin().toScreen(street.transform().position().x, street.transform().position().z, mx, my));
    EXPECT_FLOAT_EQ(you.x + you.w / 2, mx);
    EXPECT_FLOAT_EQ(you.y + you.h / 2, my);
}

// The pin shown is the one that points the way the character faces, an eighth of a turn each:
// whichever way it walks, one pin and only that one shows, where the character stands.
TEST_F(TownMap, TheShownPinPointsTheWayTheCharacterFaces) {
    object("mainMenu").setActive(false);
    object("menuElement").setActive(false);
    pl().dontMove = false;
    pl().Btn_MapOpen();
    ASSERT_EQ(pl().mapHeadings.size(), 8u);
    struct Case {
        float yaw;  ///< degrees from north (+z), by east
        const char* shown;
    } cases[] = {{0, "mapYou_n"},    {44, "mapYou_ne"},  {90, "mapYou_e"},    {136, "mapYou_se"},
                 {180, "mapYou_s"},  {-180, "mapYou_s"}, {-135, "mapYou_sw"}, {-90, "mapYou_w"},
                 {-30, "mapYou_nw"}, {-20, "mapYou_n"},  {350, "mapYou_n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        pl().object().transform().setLocalRotation(engine::Quat::euler(0, c.yaw, 0));
        runFor(0.05);
        for (engine::GameObject* o : pl().mapHeadings) {
            EXPECT_EQ(o->visible(), o->name() == c.shown) << o->name();
            EXPECT_TRUE(o->get<engine::MapPin>()->placed) << o->name() << " stands where the character does";
        }
    }
}

}  // namespace
