// The window's hooks read the player's settings: voice lines are heard unless their setting is
// 0; the captions' size is the one chosen; and every speaker of the line script has a voice.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/store.h"
#include "flow/game.h"
#include "flow/voices.h"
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

TEST(Preferences, CaptionsAreTheSizeChosen) {
    struct Case {
        const char* what;
        bool present;
        int value;
        int size;
    };
    const Case cases[] = {
        {"absent", false, 0, 1},  // medium
        {"small", true, 0, 0},
        {"large", true, 2, 2},
        {"a value the setting does not have", true, 9, 1},
    };
    test::GameEngine g;
    const auto hook = windowHooks().captionSize;
    ASSERT_TRUE(hook);
    for (const Case& c : cases) {
        g.eng->store().remove(playerSettings::kCaptionSize.key);
        if (c.present) g.eng->store().set(playerSettings::kCaptionSize.key, c.value);
        EXPECT_EQ(hook(*g.eng), c.size) << c.what;
    }
}

TEST(Preferences, EverySpeakerOfTheLineScriptHasAVoiceOfTheirOwn) {
    std::ifstream in(SP_SOURCE_DIR "/tools/lines.json");
    ASSERT_TRUE(in) << "tools/lines.json";
    const nlohmann::json script = nlohmann::json::parse(in);
    std::set<std::string> cast;
    for (const engine::SpeakerVoice& v : windowHooks().voices) cast.insert(v.speaker);
    ASSERT_FALSE(cast.empty()) << "the window hooks give no voices";
    for (const auto& [speaker, colour] : script.at("speakers").items())
        EXPECT_TRUE(cast.count(speaker)) << speaker << " speaks in tools/lines.json but has no voice";
}

}  // namespace
