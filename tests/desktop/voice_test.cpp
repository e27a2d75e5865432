// Spoken voice lines: who speaks in which voice, a clip fitted to exactly its length, the cache
// on disk, the worker that makes the lines ahead, and what the mixer plays: speech, the tone
// when there is no synthesizer, nothing when the player has turned voices off.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

#include "engine/desktop/mixer_audio.h"
#include "engine/desktop/scene_view.h"
#include "engine/desktop/speech.h"
#include "engine/desktop/voice_bank.h"
#include "engine/desktop/voice_cache.h"
#include "engine/desktop/voice_fit.h"
#include "engine/desktop/voice_style.h"
#include "engine/internal/scene.h"
#include "engine/registry.h"
#include "flow/voices.h"
#include "support/fixture.h"

namespace {

using namespace engine;
using namespace engine::desktop;
using namespace std::chrono_literals;

/// The speaker's voice in the game's own table.
Voice voiceOf(std::string_view speaker) {
    return engine::desktop::voiceOf(speaker, game::castVoices());
}

// ---------------------------------------------------------------------------------------------
// Who speaks, in which voice

TEST(VoiceStyle, ACaptionIsTheSpeakerBeforeTheFirstColonThenTheWords) {
    struct Case {
        const char* caption;
        const char* speaker;
        const char* words;
    };
    const Case cases[] = {
        {"Lbig: line 2", "Lbig", "line 2"},
        {"You:   Where is the machine?  ", "You", "Where is the machine?"},
        {"Doc: Time: three o'clock.", "Doc", "Time: three o'clock."},  // only the first ": " parts them
        {"The town is quiet.", "", "The town is quiet."},              // no speaker: the narrator's voice
        {"Sim: ", "Sim", ""},                                          // nothing to say: the tone
        {"", "", ""},
        {"12:30 at the cafe", "", "12:30 at the cafe"},  // a colon without a space names no one
    };
    for (const Case& c : cases) {
        SpokenLine s = splitCaption(c.caption);
        EXPECT_EQ(s.speaker, c.speaker) << c.caption;
        EXPECT_EQ(s.words, c.words) << c.caption;
    }
}

TEST(VoiceStyle, EverySpeakerHasAVoiceOfItsOwn) {
    std::set<std::pair<std::string, int>> seen;
    for (const SpeakerVoice& row : game::castVoices()) {
        EXPECT_TRUE(seen.insert({row.variant, row.pitch}).second) << row.speaker << " sounds like another";
        EXPECT_EQ(voiceOf(row.speaker).variant, row.variant);
    }
    // The player character too, and no name at all is the narrator.
    EXPECT_EQ(voiceOf("You").variant, "m3");
    EXPECT_EQ(voiceOf("").pitch, voiceOf("Narrator").pitch);
    // A name the table does not know always gets the same voice, within the table's ranges.
    Voice stranger = voiceOf("Someone new");
    EXPECT_EQ(stranger.variant, voiceOf("Someone new").variant);
    EXPECT_EQ(stranger.pitch, voiceOf("Someone new").pitch);
    EXPECT_GE(stranger.pitch, 0);
    EXPECT_LE(stranger.pitch, 100);
}

// ---------------------------------------------------------------------------------------------
// A stand-in synthesizer: a tone per word, slower words for a slower rate, its pitch from the
// voice's. It counts what it is asked and can be told to fail.

class FakeSpeech final : public Speech {
public:
    std::atomic<int> calls{0};
    bool fail = false;
    std::chrono::milliseconds delay{0};

    bool say(const std::string& words, const Voice& voice, int wpm, std::vector<int16_t>& out,
             std::string& error) override {
        ++calls;
        if (delay.count()) std::this_thread::sleep_for(delay);
        if (fail) {
            error = "the stand-in was told to fail";
            return false;
        }
        // One word a sixth of the characters; a word lasts 60 / wpm seconds.
        const size_t n = size_t(double(words.size()) / 6.0 * 60.0 / wpm * kSpeechRate) + 1;
        out.assign(n, 0);
        const double f = 100 + 3 * voice.pitch;
        for (size_t i = 0; i < n; ++i)
            out[i] = int16_t(8000 * std::sin(2 * M_PI * f * double(i) / kSpeechRate));
        return true;
    }
    std::string identity() const override { return "stand-in 1"; }
};

/// An opener handing out a FakeSpeech that the test keeps a hand on.
struct FakeOpener {
    FakeSpeech* speech = nullptr;
    VoiceBank::Opener opener() {
        return [this](std::string&) {
            auto s = std::make_unique<FakeSpeech>();
            speech = s.get();
            return s;
        };
    }
};

// ---------------------------------------------------------------------------------------------
// A clip fitted to its length

TEST(VoiceFit, AClipIsExactlyAsLongAsItsLineAndTheWordsEndBeforeIt) {
    FakeSpeech speech;
    struct Case {
        const char* words;
        double seconds;
        bool faster;  // spoken faster than the voice's own rate
        bool cut;     // too long even at the fastest rate
    };
    const std::string many(600, 'w');  // about a hundred words
    const Case cases[] = {
        {"Hello.", 2.0, false, false},
        {"Then leave through the first door, and listen to how the story ends.", 12.0, false, false},
        {"Then leave through the first door, and listen to how the story ends.", 3.0, true, false},
        {many.c_str(), 1.2, true, true},
        {"Hi.", 0.01, true, true},  // shorter than any word
    };
    const Voice voice = voiceOf("You");
    for (const Case& c : cases) {
        VoiceClip clip;
        std::string error;
        ASSERT_TRUE(fitLine(speech, c.words, voice, c.seconds, clip, error)) << error;
        const size_t frames = size_t(std::llround(c.seconds * kSpeechRate));
        EXPECT_EQ(clip.frames, frames) << c.words;
        EXPECT_EQ(clip.samples().size(), frames) << c.words;
        const size_t tail = size_t(std::lround(std::min(kTailSeconds, 0.1 * c.seconds) * kSpeechRate));
        EXPECT_LE(clip.speech.size(), frames - tail) << c.words << ": the words run into the next step";
        EXPECT_EQ(clip.wordsPerMinute > voice.rate, c.faster) << c.words;
        EXPECT_EQ(clip.cut, c.cut) << c.words;
        if (c.cut) {
            EXPECT_EQ(clip.wordsPerMinute, kFastestRate) << c.words;
            if (!clip.speech.empty()) {
                EXPECT_LT(std::abs(int(clip.speech.back())), 400) << "cut without a fade";
            }
        }
        // The mixer's chunk: length x rate frames, for any device rate.
        for (int rate : {44100, 48000, 22050})
            EXPECT_EQ(mixerSamples(clip, c.seconds, rate, 2).size(),
                      2 * size_t(std::llround(c.seconds * rate)))
                << c.words << " at " << rate;
    }
}

TEST(VoiceFit, TheMixersChunkIsTheWordsResampledThenSilence) {
    VoiceClip clip;
    clip.frames = 22050;
    clip.speech = {1000, 2000, 3000, 4000};
    auto s = mixerSamples(clip, 1.0, 44100, 2);
    ASSERT_EQ(s.size(), 88200u);
    // Twice the rate: every source sample, and halfway values between, on both channels.
    const int16_t want[] = {1000, 1500, 2000, 2500, 3000, 3500, 4000, 2000};
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(s[2 * i], want[i]) << i;
        EXPECT_EQ(s[2 * i + 1], want[i]) << i;
    }
    for (size_t i = 2 * std::size(want); i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
    // Any other device rate: the value between two samples, in proportion.
    auto at33 = mixerSamples(clip, 1.0, 33075, 1);  // 1.5 times the rate
    EXPECT_EQ(at33.size(), 33075u);
    EXPECT_EQ((std::vector<int16_t>(at33.begin(), at33.begin() + 7)),
              (std::vector<int16_t>{1000, 1667, 2333, 3000, 3667, 2667, 0}));
    // Odd sums of negative and positive samples halve as they would at any rate.
    clip.speech = {-3, 0, 5, -8, 1, 2, -1};
    auto fast = mixerSamples(clip, 1.0, 44100, 1);
    const int16_t halves[] = {-3, -2, 0, 3, 5, -2, -8, -4, 1, 2, 2, 1, -1, -1, 0};
    for (size_t i = 0; i < std::size(halves); ++i) EXPECT_EQ(fast[i], halves[i]) << i;
}

TEST(VoiceFit, AFailingSynthesizerIsSaidAndNothingIsMade) {
    FakeSpeech speech;
    speech.fail = true;
    VoiceClip clip;
    std::string error;
    EXPECT_FALSE(fitLine(speech, "Hello.", voiceOf("You"), 2.0, clip, error));
    EXPECT_NE(error.find("fail"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// The real synthesizer (skipped where the build has none)

class Espeak : public ::testing::Test {
protected:
    void SetUp() override {
        if (!speechBuiltIn()) GTEST_SKIP() << "this build has no speech synthesizer";
        std::string why;
        speech = openSpeech({}, why);
        ASSERT_TRUE(speech) << why;
    }
    VoiceClip fit(const std::string& words, const std::string& speaker, double seconds) {
        VoiceClip clip;
        std::string error;
        EXPECT_TRUE(fitLine(*speech, words, voiceOf(speaker), seconds, clip, error)) << error;
        return clip;
    }
    std::unique_ptr<Speech> speech;
};

TEST_F(Espeak, ASpokenClipIsExactlyItsLinesLength) {
    struct Case {
        const char* words;
        double seconds;
        bool cut;
    };
    const Case cases[] = {
        {"Hello.", 1.5, false},
        {"The machine needs two gears and two fuses. Find them in the street and bring them to me.", 8.17,
         false},
        {"The machine needs two gears and two fuses. Find them in the street and bring them to me.", 1.2,
         true},
    };
    for (const Case& c : cases) {
        VoiceClip clip = fit(c.words, "Pman", c.seconds);
        EXPECT_EQ(clip.samples().size(), size_t(std::llround(c.seconds * kSpeechRate))) << c.words;
        EXPECT_EQ(mixerSamples(clip, c.seconds, 44100, 2).size(), 2 * size_t(std::llround(c.seconds * 44100)))
            << c.words;
        EXPECT_FALSE(clip.speech.empty()) << c.words;
        EXPECT_EQ(clip.cut, c.cut) << c.words;
        EXPECT_LE(clip.wordsPerMinute, kFastestRate);
    }
    // A line that does not fit at the ordinary rate is spoken faster, not cut.
    VoiceClip hurried =
        fit("Vadi's room is cold: find the right order on the temperature panel.", "Vadi", 3.0);
    EXPECT_GT(hurried.wordsPerMinute, voiceOf("Vadi").rate);
    EXPECT_FALSE(hurried.cut);
}

/// What tells voices apart: the words' average spectrum (the strength of 48 frequencies from
/// 62.5 Hz to 3 kHz, where pitch and vowel colour show), scaled to sum to one, and their length.
struct Signature {
    static constexpr int kBands = 48;
    static constexpr size_t kFrame = 1024;
    std::array<double, kBands> spectrum{};
    double seconds;
    explicit Signature(const std::vector<int16_t>& s) : seconds(double(s.size()) / kSpeechRate) {
        for (size_t at = 0; at + kFrame <= s.size(); at += kFrame)
            for (int b = 0; b < kBands; ++b) {
                double f = 62.5 * (b + 1), re = 0, im = 0;
                for (size_t i = 0; i < kFrame; ++i) {
                    double w = 2 * M_PI * f * double(i) / kSpeechRate;
                    re += s[at + i] * std::cos(w);
                    im += s[at + i] * std::sin(w);
                }
                spectrum[size_t(b)] += std::sqrt(re * re + im * im);
            }
        double sum = 0;
        for (double v : spectrum) sum += v;
        for (double& v : spectrum) v /= std::max(sum, 1e-9);
    }
    /// Half the summed difference of the spectra (0: alike, 1: nothing in common), or the
    /// relative difference of the lengths where that is larger.
    double apart(const Signature& o) const {
        double d = 0;
        for (int b = 0; b < kBands; ++b) d += std::abs(spectrum[size_t(b)] - o.spectrum[size_t(b)]);
        return std::max(d / 2, std::abs(seconds - o.seconds) / std::max(seconds, o.seconds));
    }
};

TEST_F(Espeak, DistinctSpeakersSoundDifferent) {
    const std::string words = "The seven pieces are together again.";
    const char* speakers[] = {"You", "Lbig", "Pman", "Vadi", "Ham",   "Nazm",
                              "Fre", "Dudi", "Sim",  "Doc",  "Naser", "Narrator"};
    std::vector<Signature> heard;
    for (const char* speaker : speakers) heard.emplace_back(fit(words, speaker, 6.0).speech);
    // The synthesizer never says a line twice to the sample alike (each line starts from where
    // the one before it left its state), but a speaker still sounds like himself.
    const double same = Signature(fit(words, "You", 6.0).speech).apart(heard[0]);
    // (Measured: 0.05 for one speaker's two renditions, 0.13 and more for any two speakers.)
    EXPECT_LT(same, 0.08);
    for (size_t i = 0; i < heard.size(); ++i)
        for (size_t j = i + 1; j < heard.size(); ++j)
            EXPECT_GT(heard[i].apart(heard[j]), 0.11) << speakers[i] << " sounds like " << speakers[j];
}

// A broken voice data folder is found when the synthesizer starts, said, and no line is
// spoken. The synthesizer starts once per program, so this runs in a child process of its own.
TEST(EspeakDeathTest, ABrokenVoiceDataFolderMeansTones) {
    if (!speechBuiltIn()) GTEST_SKIP() << "this build has no speech synthesizer";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "espeak-ng-data");  // there, but empty
    const std::string folder = dir.path().string();
    EXPECT_EXIT(
        {
            VoiceBank bank([&](std::string& why) { return openSpeech(folder, why); }, {});
            bool tone = !bank.clipFor({"You: Hello there.", 2.0}, 2000ms) &&
                        !bank.clipFor({"You: Again.", 2.0}, 2000ms);
            auto said = bank.takeMessages();
            bool once = said.size() == 1 && said[0].find("sound as tones") != std::string::npos;
            std::exit(tone && once ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------------------------------------
// The cache on disk

/// A bank over a stand-in synthesizer and a cache folder, made ready for `lines`.
struct Banked {
    Banked(const std::string& folder, const std::vector<VoiceLine>& lines)
        : bank(std::make_unique<VoiceBank>(open.opener(), folder, game::castVoices())) {
        bank->prepare(lines);
        bank->finish();
    }
    std::vector<int16_t> samples(const VoiceLine& line) {
        auto clip = bank->clipFor(line, 1000ms);
        return clip ? clip->samples() : std::vector<int16_t>{};
    }
    FakeOpener open;
    std::unique_ptr<VoiceBank> bank;
};

const VoiceLine kHello{"You: Hello there.", 2.0};
const VoiceLine kTask{"Pman: Bring me two gears and two fuses.", 4.0};

TEST(VoiceCache, AClipMadeOnceIsReadBackTheSameOnTheNextRun) {
    test::TempDir dir;
    const std::string folder = (dir.path() / "cache" / "voices").string();
    std::vector<int16_t> first;
    {
        Banked run(folder, {kHello, kTask});
        first = run.samples(kHello);
        EXPECT_EQ(run.bank->counts().spoken, 2);
        EXPECT_EQ(run.bank->counts().fromCache, 0);
    }
    Banked again(folder, {kHello, kTask});
    EXPECT_EQ(again.bank->counts().spoken, 0);
    EXPECT_EQ(again.bank->counts().fromCache, 2);
    EXPECT_EQ(again.open.speech->calls, 0);
    EXPECT_EQ(again.samples(kHello), first);
    EXPECT_EQ(first.size(), voiceFrames(2.0));
    // Owner-only: the folder and every file in it.
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator(folder)) {
        ASSERT_EQ(::stat(f.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f.path();
        EXPECT_EQ(f.path().extension(), ".voice");
        ++files;
    }
    EXPECT_EQ(files, 2);
}

TEST(VoiceCache, TheSameWordsForAnotherLengthOrVoiceAreAnotherClip) {
    const Voice you = voiceOf("You"), doc = voiceOf("Doc");
    const std::string base = VoiceCache::fileName("stand-in 1", "Hello.", you, 44100);
    EXPECT_NE(VoiceCache::fileName("stand-in 1", "Hello.", you, 44101), base);
    EXPECT_NE(VoiceCache::fileName("stand-in 1", "Hello.", doc, 44100), base);
    EXPECT_NE(VoiceCache::fileName("stand-in 2", "Hello.", you, 44100), base);  // another synthesizer version
    EXPECT_NE(VoiceCache::fileName("stand-in 1", "Hello!", you, 44100), base);
    EXPECT_EQ(VoiceCache::fileName("stand-in 1", "Hello.", you, 44100), base);
}

TEST(VoiceCache, ADamagedFileIsMadeAgain) {
    struct Damage {
        const char* what;
        void (*apply)(const std::filesystem::path&);
    };
    const Damage damages[] = {
        {"emptied", [](const std::filesystem::path& p) { std::ofstream(p, std::ios::trunc); }},
        {"cut short",
         [](const std::filesystem::path& p) {
             std::filesystem::resize_file(p, std::filesystem::file_size(p) - 7);
         }},
        {"a longer tail", [](const std::filesystem::path& p) { std::ofstream(p, std::ios::app) << "xx"; }},
        {"a sample changed",
         [](const std::filesystem::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(std::streamoff(std::filesystem::file_size(p) / 2));
             f.put('\x55');
         }},
        {"another format",
         [](const std::filesystem::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.write("RIFF", 4);
         }},
        {"a claimed length past the clip's",
         [](const std::filesystem::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(16);  // the count of samples of words
             uint32_t huge = 0x7fffffff;
             f.write(reinterpret_cast<const char*>(&huge), 4);
         }},
    };
    for (const Damage& d : damages) {
        test::TempDir dir;
        const std::string folder = dir.path().string();
        std::vector<int16_t> made;
        {
            Banked run(folder, {kHello});
            made = run.samples(kHello);
        }
        ASSERT_FALSE(made.empty());
        auto file = std::filesystem::directory_iterator(folder)->path();
        d.apply(file);
        {
            Banked run(folder, {kHello});
            EXPECT_EQ(run.bank->counts().remade, 1) << d.what;
            EXPECT_EQ(run.bank->counts().fromCache, 0) << d.what;
            EXPECT_EQ(run.samples(kHello), made) << d.what;
        }
        Banked third(folder, {kHello});  // the file made again is whole
        EXPECT_EQ(third.bank->counts().fromCache, 1) << d.what;
    }
}

// A made line lives in its cache file only, not in memory too: each play reads it back. When
// the file has gone or been damaged since, the line is made again at once, the same as before.
TEST(VoiceCache, AKeptLineIsReadBackFromItsFileAtEachPlay) {
    struct Case {
        const char* what;
        void (*apply)(const std::filesystem::path&);  // done to the file after the bank made it
        int spokenAgain;
    };
    const Case cases[] = {
        {"left alone", [](const std::filesystem::path&) {}, 0},
        {"removed", [](const std::filesystem::path& p) { std::filesystem::remove(p); }, 1},
        {"a sample changed",
         [](const std::filesystem::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(std::streamoff(std::filesystem::file_size(p) / 2));
             f.put('\x55');
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        Banked run(dir.path().string(), {kHello});
        ASSERT_EQ(run.bank->counts().spoken, 1);
        const std::vector<int16_t> made = run.samples(kHello);
        ASSERT_EQ(made.size(), voiceFrames(2.0));
        c.apply(std::filesystem::directory_iterator(dir.path())->path());
        EXPECT_EQ(run.samples(kHello), made);
        EXPECT_EQ(run.bank->counts().spoken, 1 + c.spokenAgain);
        EXPECT_EQ(run.samples(kHello), made);  // and read back again from the file made anew
        EXPECT_EQ(run.bank->counts().spoken, 1 + c.spokenAgain);
    }
}

TEST(VoiceCache, AFolderThatCannotBeWrittenIsSaidOnceAndTheLinesAreStillSpoken) {
    test::TempDir dir;
    std::ofstream(dir.path() / "file") << "not a folder";
    Banked run((dir.path() / "file" / "voices").string(), {kHello, kTask});
    EXPECT_EQ(run.samples(kHello).size(), voiceFrames(2.0));
    EXPECT_EQ(run.bank->counts().spoken, 2);
    auto said = run.bank->takeMessages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("not kept"), std::string::npos) << said[0];
}

// ---------------------------------------------------------------------------------------------
// The worker

TEST(VoiceBank, LinesWithoutWordsAreNotSpoken) {
    Banked run({}, {{"", 2.0}, {"Sim: ", 2.0}, {"Sim:    ", 3.0}});
    EXPECT_EQ(run.open.speech, nullptr);  // not even opened: nothing was worth it
    EXPECT_EQ(run.bank->clipFor({"Sim: ", 2.0}, 10ms), nullptr);
    EXPECT_EQ(run.bank->counts().spoken, 0);
}

TEST(VoiceBank, ALineAskedBeforeItsTurnIsTakenNext) {
    FakeOpener open;
    VoiceBank bank(
        [&](std::string& why) {
            auto s = open.opener()(why);
            static_cast<FakeSpeech*>(s.get())->delay = 30ms;
            return s;
        },
        {});
    std::vector<VoiceLine> lines;
    for (int i = 0; i < 20; ++i) lines.push_back({"Ham: line number " + std::to_string(i), 2.0});
    bank.prepare(lines);
    // All twenty take 600 ms; the last one, asked for now, comes after the one being made.
    auto clip = bank.clipFor(lines.back(), 500ms);
    ASSERT_TRUE(clip);
    EXPECT_LT(bank.counts().spoken, 10) << "made in its turn, not first";
}

TEST(VoiceBank, WithoutASynthesizerEveryLineIsATone) {
    VoiceBank bank(
        [](std::string& why) -> std::unique_ptr<Speech> {
            why = "none here";
            return nullptr;
        },
        {});
    bank.prepare({kHello, kTask});
    bank.finish();
    EXPECT_EQ(bank.clipFor(kHello, 100ms), nullptr);
    EXPECT_EQ(bank.clipFor({"Doc: A line asked later.", 3.0}, 100ms), nullptr);
    auto said = bank.takeMessages();
    ASSERT_EQ(said.size(), 1u) << "said once, however many lines";
    EXPECT_NE(said[0].find("none here"), std::string::npos);
    EXPECT_NE(said[0].find("tones"), std::string::npos);
}

TEST(VoiceBank, ALineTheSynthesizerFailsOnIsATone) {
    FakeOpener open;
    VoiceBank bank(
        [&](std::string& why) {
            auto s = open.opener()(why);
            static_cast<FakeSpeech*>(s.get())->fail = true;
            return s;
        },
        {});
    EXPECT_EQ(bank.clipFor(kHello, 1000ms), nullptr);
    EXPECT_EQ(bank.clipFor(kTask, 1000ms), nullptr);
    EXPECT_EQ(bank.counts().failed, 2);
    auto said = bank.takeMessages();
    ASSERT_EQ(said.size(), 1u) << "said for the first line only";
    EXPECT_NE(said[0].find("You: Hello there."), std::string::npos) << said[0];
}

// ---------------------------------------------------------------------------------------------
// What the mixer plays (SDL's dummy audio driver)

class VoiceMixer : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        world.scene(0, R"({"objects": [
            {"name": "line", "components": [{"type": "AudioSource", "kind": "voice", "length": 2.5,
                                             "caption": "You: Where is the machine?"}]},
            {"name": "wordless", "components": [{"type": "AudioSource", "kind": "voice", "length": 2,
                                                 "caption": "Sim: "}]},
            {"name": "bang", "components": [{"type": "AudioSource", "kind": "effect", "length": 0.5}]}]})");
        world.load(0);
        mixer = std::make_unique<MixerAudio>(world.dir.path().string());
        if (!mixer->open(world.engine->log())) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    }
    void TearDown() override { mixer.reset(); }
    AudioSource& src(const char* n) { return *world.engine->scene()->findAny(n)->get<AudioSource>(); }
    /// The bytes of what a source's channel plays.
    size_t chunkBytes(const char* n) {
        int ch = mixer->channelOf(src(n));
        return ch < 0 ? 0 : Mix_GetChunk(ch)->alen;
    }
    void useFake(std::function<bool()> voicesOn = {}) {
        mixer->useVoices(std::make_unique<VoiceBank>(open.opener(), std::string(), game::castVoices()),
                         std::move(voicesOn));
        mixer->prepareVoices(*world.engine->scene());
        mixer->voices()->finish();
    }
    size_t frameBytes(double seconds) {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        return placeholderFrames(seconds, rate) * size_t(channels) * sizeof(int16_t);
    }

    ScriptTypes types;
    test::World world{types};
    FakeOpener open;
    std::unique_ptr<MixerAudio> mixer;
};

TEST_F(VoiceMixer, ASpokenLineIsMadeAheadAndPlaysForExactlyItsLength) {
    useFake();
    EXPECT_EQ(mixer->voices()->counts().spoken, 1);  // at the scene's load, before any play
    src("line").play();
    mixer->play(src("line"));
    EXPECT_EQ(chunkBytes("line"), frameBytes(2.5));
    EXPECT_EQ(mixer->spokenCount(), 1u);
    EXPECT_EQ(mixer->generatedCount(), 0u);  // no tone made
    // A voice line without words keeps its tone, of its own exact length too.
    mixer->play(src("wordless"));
    EXPECT_EQ(chunkBytes("wordless"), frameBytes(2.0));
    EXPECT_EQ(mixer->generatedCount(), 1u);
}

TEST_F(VoiceMixer, VoicesOffSoundNothingWhileTheCaptionStillShows) {
    bool on = false;
    useFake([&] { return on; });
    src("line").play();
    mixer->play(src("line"));
    mixer->play(src("wordless"));
    EXPECT_EQ(mixer->channelOf(src("line")), -1);
    EXPECT_EQ(mixer->channelOf(src("wordless")), -1);
    EXPECT_TRUE(src("line").isPlaying());
    {
        auto shown = playingCaptions(*world.engine->scene());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].speaker + ": " + shown[0].words, "You: Where is the machine?");
    }
    // Effects are not voices.
    mixer->play(src("bang"));
    EXPECT_GE(mixer->channelOf(src("bang")), 0);
    // Turned on again, the next line is heard.
    on = true;
    mixer->play(src("line"));
    EXPECT_EQ(chunkBytes("line"), frameBytes(2.5));
}

TEST_F(VoiceMixer, WithoutTheSynthesizerALineIsItsToneAndItsCaptionShows) {
    mixer->useVoices(std::make_unique<VoiceBank>(
                         [](std::string& why) -> std::unique_ptr<Speech> {
                             why = "not installed";
                             return nullptr;
                         },
                         std::string()),
                     {});
    // The worker says it when it finds no synthesizer; the log hears of it at the mixer's
    // next call, this one or a play.
    size_t before = world.engine->log().lines().size();
    mixer->prepareVoices(*world.engine->scene());
    mixer->voices()->finish();
    src("line").play();
    mixer->play(src("line"));
    mixer->play(src("line"));
    EXPECT_EQ(chunkBytes("line"), frameBytes(2.5));
    EXPECT_EQ(mixer->generatedCount(), 1u);
    EXPECT_EQ(mixer->spokenCount(), 0u);
    ASSERT_EQ(world.engine->log().lines().size(), before + 1);
    EXPECT_NE(world.engine->log().lines().back().find("sound as tones"), std::string::npos);
    {
        auto shown = playingCaptions(*world.engine->scene());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].speaker + ": " + shown[0].words, "You: Where is the machine?");
    }
}

TEST_F(VoiceMixer, OnlyTheSpokenChunksStillSoundingAreKept) {
    world.scene(1, R"({"objects": [
        {"name": "a", "components": [{"type": "AudioSource", "kind": "voice", "length": 5, "caption": "Ham: One."}]},
        {"name": "b", "components": [{"type": "AudioSource", "kind": "voice", "length": 5, "caption": "Ham: Two."}]},
        {"name": "c", "components": [{"type": "AudioSource", "kind": "voice", "length": 5, "caption": "Ham: Three."}]}]})");
    world.load(1);
    useFake();
    mixer->play(src("a"));
    mixer->play(src("b"));
    EXPECT_EQ(mixer->spokenCount(), 2u);
    mixer->stop(src("a"));
    mixer->play(src("c"));
    EXPECT_EQ(mixer->spokenCount(), 2u);  // b and c; a's chunk went when nothing played it
    EXPECT_GE(mixer->channelOf(src("b")), 0);
}

}  // namespace
