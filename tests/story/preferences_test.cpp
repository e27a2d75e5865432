// The window's voices hook reads the player's voices setting: lines are heard unless it is 0.
#include <gtest/gtest.h>

#include "engine/store.h"
#include "flow/game.h"
#include "shared/player_settings.h"
#include "tests/support/game_engine.h"

namespace {

using namespace game;

TEST(Preferences, VoicesAreHeardUnlessTheirSettingIsZero) {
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
        {"a value the setting does not have", true, -4, true},
    };
    test::GameEngine g;
    const auto hook = windowHooks().voicesOn;  // what the window asks as each line starts
    ASSERT_TRUE(hook);
    for (const Case& c : cases) {
        g.eng->store().remove(playerSettings::kVoices.key);
        if (c.present) g.eng->store().set(playerSettings::kVoices.key, c.value);
        EXPECT_EQ(hook(*g.eng), c.on) << c.what;
    }
}

}  // namespace
