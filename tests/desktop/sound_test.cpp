// Placeholder sounds and the mixer's mirror of the game's sound sources. The mixer runs on
// SDL's "dummy" audio driver, which plays in real time into nothing, so no sound card is needed.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/desktop/mixer_audio.h"
#include "engine/desktop/placeholder_sound.h"
#include "engine/internal/scene.h"
#include "engine/registry.h"
#include "support/fixture.h"

namespace {

using namespace engine;
using namespace engine::desktop;

// The largest sample magnitude in the half-open range [from, to). `to` is cut to the buffer's
// size, so the default SIZE_MAX means up to the end, and an empty range gives 0. Widening to int
// gives -32768 a magnitude, which int16_t cannot hold.
int peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    int p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(int(s[i])));
    return p;
}

TEST(Placeholder, IsExactlyAsLongAsItsClip) {
    EXPECT_EQ(placeholderFrames(2.0, 44100), 88200u);
    // A third of a second has no exact double, yet the count has to land on 16000 and not on a
    // neighbour.
    EXPECT_EQ(placeholderFrames(1.0 / 3, 48000), 16000u);
    // 0.00001 s at 44100 Hz is 0.441 of a frame, which rounding to the nearest would turn into 0.
    EXPECT_EQ(placeholderFrames(0.00001, 44100), 1u);  // never an empty sound
    for (ClipKind k : {ClipKind::Voice, ClipKind::Effect, ClipKind::Music}) {
        auto s = placeholderSamples(k, 1.25, 22050, 2);
        // 1.25 s at 22050 Hz is 27562.5 frames, so the buffer must round the half frame the same
        // way placeholderFrames does. The factor 2 is the channel count of interleaved stereo.
        EXPECT_EQ(s.size(), placeholderFrames(1.25, 22050) * 2);
        for (size_t i = 0; i + 1 < s.size(); i += 2) ASSERT_EQ(s[i], s[i + 1]);  // both channels alike
    }
}

TEST(Placeholder, KindsByName) {
    EXPECT_EQ(clipKindOf("voice"), ClipKind::Voice);
    EXPECT_EQ(clipKindOf("music"), ClipKind::Music);
    EXPECT_EQ(clipKindOf("effect"), ClipKind::Effect);
    // An unknown kind name falls back to Effect instead of failing.
    EXPECT_EQ(clipKindOf("anything"), ClipKind::Effect);
}

TEST(Placeholder, AnEffectIsAShortBurstThenSilence) {
    // At 1000 Hz mono one sample is one millisecond, so the indexes below read as times: sound
    // within the first 120 ms, exact zeros after it.
    auto s = placeholderSamples(ClipKind::Effect, 1.0, 1000, 1);
    EXPECT_GT(peak(s, 0, 120), 1000);
    EXPECT_EQ(peak(s, 120), 0);
    // A clip shorter than the burst is the burst, cut to its length.
    EXPECT_EQ(placeholderSamples(ClipKind::Effect, 0.05, 1000, 1).size(), 50u);
}

TEST(Placeholder, AVoiceLineIsSoftAndAudibleFromStartToEnd) {
    const int rate = 8000;
    auto s = placeholderSamples(ClipKind::Voice, 2.0, rate, 1);
    EXPECT_LT(peak(s), 32767 / 3);
    EXPECT_EQ(s.front(), 0);
    EXPECT_LT(std::abs(int(s.back())), 200);
    // Every quarter second has sound in it, so the line's timing can be heard.
    for (int q = 0; q < 8; ++q)
        EXPECT_GT(peak(s, size_t(q * rate / 4), size_t((q + 1) * rate / 4)), 1000) << q;
}

TEST(Placeholder, MusicIsQuietAndMeetsSilenceAtItsLoopPoint) {
    auto s = placeholderSamples(ClipKind::Music, 4.3, 8000, 1);
    EXPECT_GT(peak(s), 500);
    // 12% of full scale, which is 3932 after the cut to int.
    EXPECT_LT(peak(s), int(0.12 * 32767));
    EXPECT_LT(std::abs(int(s.front())), 50);
    EXPECT_LT(std::abs(int(s.back())), 50);
}

TEST(Placeholder, IsTheSameEveryTime) {
    EXPECT_EQ(placeholderSamples(ClipKind::Effect, 0.5, 44100, 2),
              placeholderSamples(ClipKind::Effect, 0.5, 44100, 2));
}

/// The mixer over SDL's dummy audio driver, and sound sources from a small scene.
class Mixer : public ::testing::Test {
protected:
    // The driver name has to be in the environment before open() starts SDL's audio. The mixer is
    // given the world's own directory, which is where a test puts the sound files that clips name.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        world.scene(0, R"({"objects": [
            {"name": "a", "components": [{"type": "AudioSource", "kind": "voice", "length": 2}]},
            {"name": "b", "components": [{"type": "AudioSource", "kind": "voice", "length": 2}]},
            {"name": "c", "components": [{"type": "AudioSource", "kind": "effect", "length": 3}]},
            {"name": "blip", "components": [{"type": "AudioSource", "kind": "effect", "length": 0.05}]},
            {"name": "song", "components": [{"type": "AudioSource", "kind": "music", "length": 0.5, "loop": true}]},
            {"name": "recorded", "components": [{"type": "AudioSource", "file": "beep.wav", "length": 0.5}]},
            {"name": "missing", "components": [{"type": "AudioSource", "file": "nothing.wav", "length": 0.5}]}]})");
        world.load(0);
        mixer = std::make_unique<MixerAudio>(world.dir.path().string());
        // Skipping inside SetUp keeps the test body from running, so the tests can use `mixer` as
        // open.
        if (!mixer->open(world.engine->log())) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    }
    // Ends the mixer while the world and its sources still exist.
    void TearDown() override { mixer.reset(); }
    // The name must be that of an object in the scene above with an AudioSource, since both
    // lookups are dereferenced directly.
    AudioSource& src(const char* n) { return *world.engine->scene()->findAny(n)->get<AudioSource>(); }
    // With -1, Mix_Playing counts the playing channels instead of asking about one.
    static int playing() { return Mix_Playing(-1); }

    ScriptTypes types;
    test::World world{types};
    std::unique_ptr<MixerAudio> mixer;
};

TEST_F(Mixer, PlayingAgainRestartsRatherThanDoubles) {
    mixer->play(src("a"));
    int ch = mixer->channelOf(src("a"));
    ASSERT_GE(ch, 0);
    // The clip lasts 2 s, so it is still sounding here. A count of 1 below shows that the first
    // playback was ended.
    mixer->play(src("a"));
    EXPECT_GE(mixer->channelOf(src("a")), 0);
    EXPECT_EQ(playing(), 1);
}

TEST_F(Mixer, EachSourceHasItsOwnChannelAndStopsAlone) {
    mixer->play(src("a"));
    mixer->play(src("b"));
    EXPECT_NE(mixer->channelOf(src("a")), mixer->channelOf(src("b")));
    EXPECT_EQ(playing(), 2);
    mixer->stop(src("a"));
    EXPECT_EQ(mixer->channelOf(src("a")), -1);
    EXPECT_GE(mixer->channelOf(src("b")), 0);
    EXPECT_EQ(playing(), 1);
    mixer->stopAll();
    EXPECT_EQ(playing(), 0);
    // stopAll must also forget which source had which channel, not only silence the channels.
    EXPECT_EQ(mixer->channelOf(src("b")), -1);
}

TEST_F(Mixer, StoppingAFinishedSourceLeavesTheChannelsNextSourceAlone) {
    mixer->play(src("blip"));
    int first = mixer->channelOf(src("blip"));
    ASSERT_GE(first, 0);
    // Let the 50 ms blip run out in real time, so its channel is free again.
    for (int i = 0; i < 100 && Mix_Playing(first); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(Mix_Playing(first));
    mixer->play(src("c"));
    int second = mixer->channelOf(src("c"));
    EXPECT_EQ(second, first);  // the lowest free channel again
    mixer->stop(src("blip"));
    EXPECT_EQ(mixer->channelOf(src("c")), second);
    EXPECT_TRUE(Mix_Playing(second));
}

TEST_F(Mixer, VolumeFollowsTheSource) {
    src("a").initVolume(0.5f);
    mixer->play(src("a"));
    int ch = mixer->channelOf(src("a"));
    // A volume of -1 only reads the channel's volume. The scale runs from 0 to 128, so 0.5 gives
    // 64 and 0.25 gives 32 below.
    EXPECT_EQ(Mix_Volume(ch, -1), 64);
    src("a").initVolume(0.25f);
    mixer->volumeChanged(src("a"));
    EXPECT_EQ(Mix_Volume(ch, -1), 32);
    // Values outside 0 to 1 are clamped: 2.0 would otherwise give 256, and a negative number
    // passed to Mix_Volume would be taken as a query.
    EXPECT_EQ(MixerAudio::mixerVolume(2.0f), 128);
    EXPECT_EQ(MixerAudio::mixerVolume(-1.0f), 0);
}

TEST_F(Mixer, LoopingMusicKeepsPlaying) {
    mixer->play(src("song"));
    int ch = mixer->channelOf(src("song"));
    ASSERT_GE(ch, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // longer than one loop
    EXPECT_TRUE(Mix_Playing(ch));
}

// Looping music without a file is made as it plays: no whole clip is held, and what the device
// gets is, sample for sample, the whole placeholder looped.
TEST_F(Mixer, LoopingMusicIsMadeAsItPlaysTheSameAsTheWholeClipLooped) {
    struct Capture {
        std::mutex lock;
        std::vector<int16_t> heard;
    } capture;
    Mix_SetPostMix(
        [](void* c, Uint8* stream, int bytes) {
            auto& cap = *static_cast<Capture*>(c);
            std::lock_guard lk(cap.lock);
            auto* s = reinterpret_cast<const int16_t*>(stream);
            cap.heard.insert(cap.heard.end(), s, s + size_t(bytes) / sizeof(int16_t));
        },
        &capture);
    src("song").initVolume(1.0f);  // the mixer's full volume: the clip's own samples are heard
    mixer->play(src("song"));
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const std::vector<int16_t> whole = placeholderSamples(ClipKind::Music, 0.5, rate, channels);
    const size_t wanted = whole.size() * 3;  // the clip and two loops of it
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard lk(capture.lock);
            // Room for up to half a second of silence before it began.
            if (capture.heard.size() >= wanted + whole.size()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_EQ(mixer->generatedCount(), 0u);
    // Where the music began in what was heard: the first frame from which it matches.
    const std::vector<int16_t>& heard = capture.heard;
    ASSERT_GE(heard.size(), wanted);
    bool found = false;
    for (size_t from = 0; from + wanted <= heard.size() && !found; from += size_t(channels)) {
        size_t i = 0;
        while (i < wanted && heard[from + i] == whole[i % whole.size()]) ++i;
        found = i == wanted;
    }
    EXPECT_TRUE(found) << "the music heard is not the placeholder looped";
}

TEST_F(Mixer, PlaceholdersAreMadeOncePerKindAndLength) {
    mixer->play(src("a"));
    mixer->play(src("b"));  // same kind and length as a
    // Both are voice clips of 2 s, so they share one generated sound while playing on their own
    // channels.
    EXPECT_EQ(mixer->generatedCount(), 1u);
    mixer->play(src("c"));
    EXPECT_EQ(mixer->generatedCount(), 2u);
}

/// A WAV file of `frames` frames of 16-bit mono at 8000 Hz.
void writeWav(const std::filesystem::path& path, uint32_t frames) {
    std::ofstream f(path, std::ios::binary);
    // The integers are written as they lie in memory, which matches WAV's little-endian fields on
    // a little-endian machine.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk, 8 for
    // the data header, then the samples. For 4000 frames that is 8036.
    u32(36 + frames * 2);
    f.write("WAVEfmt ", 8);
    // A 16-byte format chunk: PCM, one channel, 8000 frames a second, 16000 bytes a second, 2
    // bytes a frame, 16 bits a sample.
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    f.write("data", 4);
    u32(frames * 2);
    // A sawtooth that climbs from -8000 to 7000 every 16 samples, which is 500 Hz at this rate.
    for (uint32_t i = 0; i < frames; ++i) u16(uint16_t(int16_t((i % 16) * 1000 - 8000)));
}

TEST_F(Mixer, ASoundFileIsPlayedWhenTheClipNamesOne) {
    // The file must be there before play looks for it. Its 4000 frames last 0.5 s, the length the
    // clip states.
    writeWav(world.dir.path() / "beep.wav", 4000);
    mixer->play(src("recorded"));
    EXPECT_GE(mixer->channelOf(src("recorded")), 0);
    EXPECT_EQ(mixer->generatedCount(), 0u);
}

TEST_F(Mixer, AMissingFileIsSaidOnceAndAPlaceholderPlays) {
    // Counted after SetUp, so lines logged while opening do not matter.
    size_t before = world.engine->log().lines().size();
    mixer->play(src("missing"));
    mixer->play(src("missing"));
    EXPECT_GE(mixer->channelOf(src("missing")), 0);
    EXPECT_EQ(mixer->generatedCount(), 1u);
    ASSERT_EQ(world.engine->log().lines().size(), before + 1);
    EXPECT_NE(world.engine->log().lines().back().find("nothing.wav"), std::string::npos);
}

TEST(MixerWithoutDevice, IsSilentAndSaysSoOnce) {
    // SDL reads the name when audio is started, and a driver it does not know makes that fail.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::ScriptTypes types;
    test::World world(types);
    world.scene(0, R"({"objects": [{"name": "a", "components": [{"type": "AudioSource"}]}]})");
    world.load(0);
    MixerAudio mixer(world.dir.path().string());
    EXPECT_FALSE(mixer.open(world.engine->log()));
    // An exact count: loading the scene must log nothing either.
    ASSERT_EQ(world.engine->log().lines().size(), 1u);
    EXPECT_NE(world.engine->log().lines()[0].find("silent"), std::string::npos);
    auto& a = *world.engine->scene()->findAny("a")->get<AudioSource>();
    mixer.play(a);  // nothing happens, nothing breaks
    mixer.stop(a);
    mixer.stopAll();
    EXPECT_EQ(mixer.channelOf(a), -1);
    // The environment belongs to the whole process, so the bad driver name is taken out again for
    // whatever runs next.
    unsetenv("SDL_AUDIODRIVER");
}

// The window starts opening the device in the background and draws its first frame meanwhile;
// the first sound waits for the opening, and only then is a missing device said and the voice
// bank let go.
TEST(MixerOpenedInTheBackground, TheFirstSoundWaitsForTheDevice) {
    struct Case {
        const char* driver;
        bool sounds;  // a device is found: the source gets a channel and the bank stays
    };
    for (const Case& c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        engine::ScriptTypes types;
        test::World world(types);
        world.scene(0,
                    R"({"objects": [{"name": "a", "components": [{"type": "AudioSource", "length": 2}]}]})");
        world.load(0);
        MixerAudio mixer(world.dir.path().string());
        mixer.openInBackground(world.engine->log());
        mixer.useVoices(std::make_unique<VoiceBank>(VoiceBank::Opener{}, std::string()), {});
        // Nothing is known, nor said, until something asks.
        EXPECT_FALSE(mixer.settledAt().has_value());
        EXPECT_TRUE(world.engine->log().lines().empty());
        ASSERT_NE(mixer.voices(), nullptr);
        auto& a = *world.engine->scene()->findAny("a")->get<AudioSource>();
        mixer.play(a);
        EXPECT_TRUE(mixer.settledAt().has_value());
        EXPECT_EQ(mixer.channelOf(a) >= 0, c.sounds);
        EXPECT_EQ(mixer.voices() != nullptr, c.sounds);
        mixer.play(a);  // said once, not at every sound
        EXPECT_EQ(world.engine->log().lines().size(), c.sounds ? 0u : 1u);
        if (!c.sounds) {
            EXPECT_NE(world.engine->log().lines()[0].find("silent"), std::string::npos);
        }
        mixer.stopAll();
    }
    unsetenv("SDL_AUDIODRIVER");
}

// Closed before anything asked: the opening is waited for, nothing is said.
TEST(MixerOpenedInTheBackground, ClosesWhileStillOpening) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::ScriptTypes types;
    test::World world(types);
    {
        MixerAudio mixer("");
        mixer.openInBackground(world.engine->log());
    }
    EXPECT_TRUE(world.engine->log().lines().empty());
    // The device was closed with the mixer: another one opens it again.
    MixerAudio again("");
    EXPECT_TRUE(again.open(world.engine->log()));
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
