// The player's own settings in the store: the voices switch as the window asks it, and a new
// story that takes everything else away.
#include <gtest/gtest.h>

#include "engine/store.h"
#include "flow/game.h"
#include "shared/preferences.h"
#include "tests/support/game_engine.h"

namespace {

using namespace game;

TEST(Preferences, VoicesAreOnUnlessTheirKeyIsZero) {
    struct Case {
        const char* what;
        bool present;
        int value;
        bool on;
    };
    const Case cases[] = {
        {"absent", false, 0, true},  // a player who never chose hears them
        {"0", true, 0, false},
        {"1", true, 1, true},
        {"another number", true, -4, true},
    };
    test::GameEngine g;
    const auto hook = windowHooks().voicesOn;  // what the window asks as each line starts
    ASSERT_TRUE(hook);
    for (const Case& c : cases) {
        g.eng->store().remove(preferences::kVoices);
        if (c.present) g.eng->store().set(preferences::kVoices, c.value);
        EXPECT_EQ(preferences::voicesOn(g.eng->store()), c.on) << c.what;
        EXPECT_EQ(hook(*g.eng), c.on) << c.what;
    }
}

TEST(Preferences, ANewStoryTakesEveryKeyButTheSettings) {
    test::GameEngine g;
    engine::Store& store = g.eng->store();
    for (const char* key : {"dv_lbig", "dv_doc", "volume", "set_voices", "set_caption_size", "setx"}) store.set(key, 3);
    preferences::clearAllButPreferences(store);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"set_caption_size", "set_voices"}));
    EXPECT_EQ(store.get("set_voices"), 3);
}

}  // namespace
