// A build without the speech synthesizer. This program is linked with the synthesizer-less
// side of engine/desktop/speech.cpp (see CMakeLists.txt), so it runs the game's own voice bank
// as a build without espeak-ng would: every voice line is its tone, said once in the log, and
// its caption still shows.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/desktop/mixer_audio.h"
#include "engine/desktop/scene_view.h"
#include "engine/desktop/speech.h"
#include "engine/desktop/voice_bank.h"
#include "engine/internal/scene.h"
#include "engine/registry.h"
#include "support/fixture.h"

namespace {

using namespace engine;
using namespace engine::desktop;

TEST(WithoutSpeech, TheBuildSaysItHasNoSynthesizer) {
    EXPECT_FALSE(speechBuiltIn());
    std::string why;
    EXPECT_EQ(openSpeech({}, why), nullptr);
    EXPECT_NE(why.find("espeak-ng"), std::string::npos) << why;
}

TEST(WithoutSpeech, TheGameRunsWithTonesAndCaptions) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TempDir cache;
    setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    ScriptTypes types;
    test::World world(types);
    world.scene(0, R"({"objects": [{"name": "line", "components": [{"type": "AudioSource", "kind": "voice",
        "length": 3, "caption": "Lbig: Seven pieces were lost."}]}]})");
    world.load(0);
    MixerAudio mixer(world.dir.path().string());
    if (!mixer.open(world.engine->log())) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    size_t before = world.engine->log().lines().size();
    mixer.useVoices(VoiceBank::standard({}), {});
    mixer.prepareVoices(*world.engine->scene());
    mixer.voices()->finish();
    auto& line = *world.engine->scene()->findAny("line")->get<AudioSource>();
    line.play();
    mixer.play(line);
    mixer.play(line);
    EXPECT_GE(mixer.channelOf(line), 0);
    EXPECT_EQ(mixer.generatedCount(), 1u);  // the tone
    EXPECT_EQ(mixer.spokenCount(), 0u);
    ASSERT_EQ(world.engine->log().lines().size(), before + 1);
    EXPECT_NE(world.engine->log().lines().back().find("voice lines sound as tones"), std::string::npos);
    auto shown = playingCaptions(*world.engine->scene());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].speaker + ": " + shown[0].words, "Lbig: Seven pieces were lost.");
    EXPECT_TRUE(std::filesystem::is_empty(cache.path()));  // nothing is kept of lines never spoken
}

}  // namespace
