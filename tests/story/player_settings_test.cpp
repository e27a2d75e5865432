// The player's own settings in the store: what a read gives for every kind of stored value, and
// that a new game and the erasure at the end of the credits leave them where they were.
#include "shared/player_settings.h"

#include <gtest/gtest.h>

#include "game_scene.h"

namespace {

using story::GameScene;
namespace ps = game::playerSettings;

struct ReadCase {
    const char* what;
    const ps::Setting* setting;
    bool present;
    int32_t stored;
    int32_t expected;
    bool logged;  ///< the read says the stored value is not one the setting has
};

const ReadCase kReads[] = {
    {"caption size absent", &ps::kCaptionSize, false, 0, 1, false},
    {"caption size small", &ps::kCaptionSize, true, 0, 0, false},
    {"caption size large", &ps::kCaptionSize, true, 2, 2, false},
    {"caption size one past large", &ps::kCaptionSize, true, 3, 1, true},
    {"caption size below small", &ps::kCaptionSize, true, -1, 1, true},
    {"voices absent", &ps::kVoices, false, 0, 1, false},
    {"voices off", &ps::kVoices, true, 0, 0, false},
    {"voices a stray 7", &ps::kVoices, true, 7, 1, true},
    {"fast-forward key absent", &ps::kFastForwardKey, false, 0, 0, false},
    {"fast-forward key the last offered", &ps::kFastForwardKey, true, 3, 3, false},
    {"fast-forward key past the list", &ps::kFastForwardKey, true, 4, 0, true},
};

TEST(PlayerSettings, ReadGivesTheValueOrTheDefault) {
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.what);
        GameScene g;
        if (c.present) g.store().set(c.setting->key, c.stored);
        engine::Log log;
        log.quiet = true;
        EXPECT_EQ(ps::read(g.store(), *c.setting, &log), c.expected);
        ASSERT_EQ(log.lines().size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_NE(log.lines()[0].find(c.setting->key), std::string::npos) << log.lines()[0];
        }
    }
}

TEST(PlayerSettings, AValueTheSettingDoesNotHaveIsNotWritten) {
    GameScene g;
    EXPECT_TRUE(ps::write(g.store(), ps::kCaptionSize, 2));
    EXPECT_FALSE(ps::write(g.store(), ps::kCaptionSize, 3));
    EXPECT_FALSE(ps::write(g.store(), ps::kVoices, -1));
    EXPECT_EQ(g.store().get(ps::kCaptionSize.key), 2);
    EXPECT_FALSE(g.store().has(ps::kVoices.key));
}

TEST(PlayerSettings, TheFastForwardKeyIsNamedFromTheSetting) {
    GameScene g;
    EXPECT_STREQ(ps::fastForwardKey(g.store()), "F");
    ps::write(g.store(), ps::kFastForwardKey, 1);
    EXPECT_STREQ(ps::fastForwardKey(g.store()), "Left Shift");
    g.store().set(ps::kFastForwardKey.key, 99);  // a damaged store never names a key out of the list
    EXPECT_STREQ(ps::fastForwardKey(g.store()), "F");
}

void chooseSettings(GameScene& g) {
    ps::write(g.store(), ps::kCaptionSize, 2);
    ps::write(g.store(), ps::kVoices, 0);
    ps::write(g.store(), ps::kFastForwardKey, 3);
}

void expectSettingsKept(GameScene& g) {
    EXPECT_EQ(ps::read(g.store(), ps::kCaptionSize), 2);
    EXPECT_EQ(ps::read(g.store(), ps::kVoices), 0);
    EXPECT_EQ(ps::read(g.store(), ps::kFastForwardKey), 3);
}

// New game over a saved story empties the store of the story and of everything else, but not
// of the player's settings; they are there in the next load of the scene too.
TEST(PlayerSettings, ANewGameKeepsThem) {
    GameScene g;
    chooseSettings(g);
    g.pl->_lbig->talk = 1;
    g.save->daveG();
    g.store().set("volume", 4);  // not ours: goes with the story, as it always went
    g.menu->BTNallarmNewGame();
    g.menu->BTNstartNewGame();
    EXPECT_EQ(g.store().keys(),
              (std::vector<std::string>{ps::kCaptionSize.key, ps::kFastForwardKey.key, ps::kVoices.key}));
    g.reload();
    expectSettingsKept(g);
    EXPECT_FALSE(g.store().has("dv_lbig"));
}

// The end of the credits deletes the story keys; the settings stay, across the reload it does.
TEST(PlayerSettings, TheCreditsErasureKeepsThem) {
    GameScene g;
    chooseSettings(g);
    g.pl->_lbig->talk = 2;
    g.save->daveG();
    g.save->DelStoryRoad();
    g.reload();
    expectSettingsKept(g);
    const std::vector<std::string> keys = g.store().keys();
    EXPECT_TRUE(
        std::none_of(keys.begin(), keys.end(), [](const std::string& k) { return k.rfind("dv_", 0) == 0; }));
}

}  // namespace
