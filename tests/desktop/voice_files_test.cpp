// The browser's voice lines: the files sp-make-voices made (SP_MADE_VOICES, a folder of the
// build's that the test fixture media.voices_make fills) are the desktop's own fitting of every line, and the
// browser's source of them (VoiceFiles) fetches them asynchronously, a few at a time, and plays each for
// exactly its length.
#include "engine/desktop/voice_files.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/desktop/placeholder_sound.h"
#include "engine/desktop/speech.h"
#include "engine/desktop/voice_bank.h"
#include "engine/desktop/voice_fit.h"
#include "flow/voices.h"

namespace {

using namespace engine::desktop;
using namespace std::chrono_literals;
using nlohmann::json;

std::string madeFolder() {
    return SP_MADE_VOICES;
}

std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    ok = bool(in);
    return s.str();
}

/// Fetches from the made folder, each fetch ending only when the test says (the browser's
/// fetches end in its event loop, never inside the call).
struct LaterFetch {
    struct Pending {
        std::string url;
        VoiceFiles::Done done;
        VoiceFiles::Failed failed;
    };
    std::vector<Pending> pending;
    std::vector<std::string> asked;  // every url, in the order asked
    std::set<std::string> refuse;    // urls that fail, by file name

    VoiceFiles::Fetch fetch() {
        return [this](const std::string& url, VoiceFiles::Done d, VoiceFiles::Failed f) {
            asked.push_back(url.substr(url.find_last_of('/') + 1));
            pending.push_back({url, std::move(d), std::move(f)});
        };
    }
    /// Ends the oldest pending fetch.
    void endOne() {
        Pending p = std::move(pending.front());
        pending.erase(pending.begin());
        bool ok = false;
        std::string bytes = readFile(p.url, ok);
        if (refuse.count(p.url.substr(p.url.find_last_of('/') + 1)) || !ok)
            p.failed("404 Not Found");
        else
            p.done(std::move(bytes));
    }
    void endAll() {
        while (!pending.empty()) endOne();
    }
};

/// The mixer open as the browser's is, into SDL's dummy device.
class MadeVoices : public ::testing::Test {
protected:
    void SetUp() override {
        bool ok = false;
        manifest = json::parse(readFile(madeFolder() + "/voices.json", ok));
        ASSERT_TRUE(ok) << madeFolder() << ": no voices.json (the fixture media.voices_make makes it)";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudioDevice(rate, AUDIO_S16SYS, channels, 1024, nullptr, 0), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    VoiceLine lineOf(const json& l) { return {l["caption"].get<std::string>(), l["seconds"].get<double>()}; }

    int rate = kSpeechRate, channels = 1;  // the files' own: a decoded line is compared sample by sample
    json manifest;
    LaterFetch net;
};

/// Signal to noise, in decibels, of `got` as a copy of `want`.
double snr(const std::vector<int16_t>& want, const std::vector<int16_t>& got) {
    double s = 0, n = 0;
    for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
        s += double(want[i]) * want[i];
        n += (double(want[i]) - got[i]) * (double(want[i]) - got[i]);
    }
    return 10 * std::log10(s / std::max(n, 1.0));
}

TEST_F(MadeVoices, EveryFileIsTheDesktopsFittingOfItsLine) {
    VoiceBank bank([](std::string& why) { return openSpeech({}, why); }, {}, game::castVoices());
    std::vector<VoiceLine> lines;
    for (const json& l : manifest["lines"]) lines.push_back(lineOf(l));
    ASSERT_FALSE(lines.empty());
    bank.prepare(lines);
    bank.finish();
    VoiceFiles files(net.fetch(), madeFolder());
    files.prepare(lines);
    net.endAll();
    for (const json& l : manifest["lines"]) {
        const VoiceLine line = lineOf(l);
        SCOPED_TRACE(line.caption);
        auto clip = bank.clipFor(line, 0ms);
        ASSERT_TRUE(clip);
        EXPECT_EQ(l["frames"].get<size_t>(), voiceFrames(line.seconds));
        EXPECT_EQ(l["frames"].get<size_t>(), clip->frames);
        EXPECT_EQ(l["speechFrames"].get<size_t>(), clip->speech.size());
        EXPECT_EQ(l["wordsPerMinute"].get<int>(), clip->wordsPerMinute);
        EXPECT_EQ(l["cut"].get<bool>(), clip->cut);
        // The very samples, but for what the compression loses; another line's file would be noise.
        std::vector<int16_t> played = files.mixerSamplesFor(line, rate, channels, 0ms);
        ASSERT_EQ(played.size(), clip->frames);
        EXPECT_GT(snr(clip->samples(), played), 8.0);
    }
    EXPECT_TRUE(files.takeMessages().empty());
}

TEST_F(MadeVoices, FilesAreFetchedAFewAtATimeInTheOrderAskedAndALinePlayedEarlyGoesFirst) {
    std::vector<VoiceLine> lines;
    for (const json& l : manifest["lines"]) lines.push_back(lineOf(l));
    ASSERT_GT(lines.size(), size_t(VoiceFiles::kInFlight) + 2);
    VoiceFiles files(net.fetch(), madeFolder());
    files.prepare(lines);
    ASSERT_EQ(net.asked, std::vector<std::string>{"voices.json"});  // the list first, alone
    net.endOne();
    ASSERT_EQ(net.pending.size(), size_t(VoiceFiles::kInFlight));
    for (int i = 0; i < VoiceFiles::kInFlight; ++i)
        EXPECT_EQ(net.asked[size_t(i) + 1], manifest["lines"][size_t(i)]["file"].get<std::string>());
    // The last line is played before its file came: it sounds as its tone and is fetched next.
    const VoiceLine& last = lines.back();
    EXPECT_TRUE(files.mixerSamplesFor(last, rate, channels, 0ms).empty());
    net.endOne();
    EXPECT_EQ(net.asked.back(), manifest["lines"].back()["file"].get<std::string>());
    net.endAll();
    EXPECT_EQ(files.held(), lines.size());
    // Played again, it is its own length exactly, at the mixer's rate.
    EXPECT_EQ(files.mixerSamplesFor(last, rate, channels, 0ms).size(), voiceFrames(last.seconds));
    // Asked again, nothing is fetched twice.
    files.prepare(lines);
    EXPECT_EQ(net.asked.size(), lines.size() + 1);
    EXPECT_TRUE(net.pending.empty());
}

TEST_F(MadeVoices, WhatCannotBeFetchedSoundsAsItsToneAndIsSaidOnce) {
    const json& first = manifest["lines"][0];
    const json& second = manifest["lines"][1];
    struct Case {
        const char* what;
        std::string refused;  // file name that fails to come
        VoiceLine line;       // the line played
        const char* message;  // what the log is told (once)
    };
    const std::vector<Case> cases = {
        {"no list", "voices.json", lineOf(first), "no list of voice lines"},
        {"a file", first["file"], lineOf(first), "cannot fetch"},
        {"a line not listed", "", {"Nobody: Words no scene says.", 3.0}, "is not among"},
        {"a listed line at another length",
         "",
         {first["caption"], first["seconds"].get<double>() + 1},
         "is not among"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaterFetch n;
        n.refuse = {c.refused};
        VoiceFiles files(n.fetch(), madeFolder());
        files.prepare({c.line, lineOf(second)});
        n.endAll();
        EXPECT_TRUE(files.mixerSamplesFor(c.line, rate, channels, 0ms).empty());
        n.endAll();
        EXPECT_TRUE(files.mixerSamplesFor(c.line, rate, channels, 0ms).empty());  // not fetched again
        auto said = files.takeMessages();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(c.message), std::string::npos) << said[0];
        EXPECT_TRUE(files.takeMessages().empty());
    }
}

TEST_F(MadeVoices, ADamagedFileSoundsAsItsToneAndAFetchEndingAfterTheSourceWentIsHarmless) {
    const json& first = manifest["lines"][0];
    VoiceFiles::Done late;
    {
        VoiceFiles files(
            [&](const std::string& url, VoiceFiles::Done d, VoiceFiles::Failed) {
                if (url.ends_with("voices.json")) {
                    bool ok = false;
                    d(readFile(url, ok));  // at once, inside the call
                } else if (!late) {
                    late = d;
                } else {
                    d("OggS but not a whole file");
                }
            },
            madeFolder());
        files.prepare({lineOf(first), lineOf(manifest["lines"][1])});
        auto second = lineOf(manifest["lines"][1]);
        EXPECT_TRUE(files.mixerSamplesFor(second, rate, channels, 0ms).empty());
        auto said = files.takeMessages();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find("cannot decode"), std::string::npos) << said[0];
    }
    late("bytes for a source that is gone");  // must not touch it
}

}  // namespace
