// What the spoken voice lines cost: fitting one line (the worker's time), making every voice
// line of the game scene ahead with an empty and with a full cache (the worker's time, while
// the game plays on), and what play() itself pays on the main thread for a line that is ready.
//
// Today's captions say little ("Lbig: line 2"), so the scene's lines are also given stand-in
// words as many as an ordinary pace says in the line's time (2.5 words a second), as the
// real texts will be.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/desktop/placeholder_sound.h"
#include "engine/desktop/speech.h"
#include "engine/desktop/voice_bank.h"
#include "engine/desktop/voice_fit.h"
#include "engine/internal/data_folder.h"
#include "engine/internal/scene.h"
#include "flow/voices.h"
#include "tests/support/game_engine.h"

namespace {

using namespace engine::desktop;

Voice voiceOf(std::string_view speaker) {
    return engine::desktop::voiceOf(speaker, game::castVoices());
}

std::unique_ptr<Speech> speech() {
    std::string why;
    auto s = openSpeech({}, why);
    return s;
}

/// `count` words of ordinary English, the same every time.
std::string wordsOf(size_t count) {
    static const char* words[] = {"the",   "machine", "needs",  "two",   "gears", "and",
                                  "fuses", "from",    "street", "bring", "them",  "to",
                                  "me",    "before",  "night",  "town",  "is",    "quiet"};
    std::string s;
    for (size_t i = 0; i < count; ++i) {
        s += words[(i * 7 + i / 3) % std::size(words)];
        s += (i + 1) % 9 == 0 || i + 1 == count ? ". " : " ";
    }
    return s;
}

/// The game scene's voice lines: as the scene has them, or with words as long as their time.
std::vector<VoiceLine> sceneLines(bool fullLength) {
    test::GameEngine g;
    g.eng->loadSceneNow(1);
    std::vector<VoiceLine> lines;
    for (const auto& o : g.eng->scene()->objects())
        for (const auto& c : o->components())
            if (auto* a = dynamic_cast<const engine::AudioSource*>(c.get());
                a && a->clip.kind == "voice" && !a->clip.caption.empty()) {
                std::string caption = a->clip.caption;
                if (fullLength)
                    caption = splitCaption(caption).speaker + ": " +
                              wordsOf(size_t(std::max(3.0, 2.5 * a->clip.length)));
                lines.push_back({caption, a->clip.length});
            }
    return lines;
}

void BM_FitALine(benchmark::State& state) {
    auto s = speech();
    if (!s) return state.SkipWithError("no speech synthesizer");
    const double seconds = double(state.range(0)) / 10;
    const std::string words = wordsOf(size_t(state.range(1)));
    VoiceClip clip;
    std::string error;
    for (auto _ : state) {
        fitLine(*s, words, voiceOf("Pman"), seconds, clip, error);
        benchmark::DoNotOptimize(clip);
    }
    state.counters["wpm"] = clip.wordsPerMinute;
    state.counters["cut"] = clip.cut;
}
// A short line; a long one at its own pace; one too long for its time (sped up, then cut).
BENCHMARK(BM_FitALine)->Args({40, 8})->Args({235, 55})->Args({30, 40})->Unit(benchmark::kMillisecond);

/// Every voice line of the scene made by a bank over an empty cache, then over the cache it filled.
void BM_MakeTheScenesLines(benchmark::State& state) {
    if (!speech()) return state.SkipWithError("no speech synthesizer");
    const auto lines = sceneLines(state.range(0) != 0);
    engine::TempDataDir cache;
    double cold = 0, warm = 0, coldBusy = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(cache.path() + "/voices");
        for (int pass = 0; pass < 2; ++pass) {
            auto t0 = std::chrono::steady_clock::now();
            VoiceBank bank([](std::string& why) { return openSpeech({}, why); }, cache.path() + "/voices");
            bank.prepare(lines);
            bank.finish();
            double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            (pass == 0 ? cold : warm) = took;
            if (pass == 0) coldBusy = bank.counts().busySeconds;
        }
    }
    state.counters["lines"] = double(lines.size());
    state.counters["cold_s"] = cold;
    state.counters["cold_worker_s"] = coldBusy;
    state.counters["warm_s"] = warm;
}
BENCHMARK(BM_MakeTheScenesLines)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The main thread's part of playing a ready line: the clip resampled to the device's 44.1 kHz
/// stereo and padded to its length (a 6.1 s line, the 23.5 s one, the 98 s closing narration).
void BM_MixerChunkOfAReadyLine(benchmark::State& state) {
    auto s = speech();
    if (!s) return state.SkipWithError("no speech synthesizer");
    const double seconds = double(state.range(0)) / 10;
    VoiceClip clip;
    std::string error;
    fitLine(*s, wordsOf(size_t(2.5 * std::min(seconds, 20.0))), voiceOf("Narrator"), seconds, clip, error);
    for (auto _ : state) benchmark::DoNotOptimize(mixerSamples(clip, seconds, 44100, 2));
}
BENCHMARK(BM_MixerChunkOfAReadyLine)->Arg(61)->Arg(235)->Arg(980)->Unit(benchmark::kMillisecond);

/// The same for a line that sounds as its tone (no synthesizer, or no words), for comparison.
void BM_ToneOfALine(benchmark::State& state) {
    const double seconds = double(state.range(0)) / 10;
    for (auto _ : state) benchmark::DoNotOptimize(placeholderSamples(ClipKind::Voice, seconds, 44100, 2));
}
BENCHMARK(BM_ToneOfALine)->Arg(61)->Arg(235)->Arg(980)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
