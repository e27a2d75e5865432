#include "engine/desktop/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/components.h"
#include "engine/internal/scene.h"
#include "engine/log.h"

namespace engine::desktop {

namespace {
constexpr int kChannels = 64;            // sources sounding at once; more are dropped, not queued
constexpr int kSilentLoopFrames = 4096;  // the loop made music is written over (93 ms at 44.1 kHz)
}  // namespace

MixerAudio::~MixerAudio() {
    if (opener_.joinable()) opener_.join();  // the log may be gone: nothing is said
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [key, g] : generated_) Mix_FreeChunk(g.chunk);
    for (auto& [key, g] : spoken_) Mix_FreeChunk(g.chunk);
    for (auto& [name, c] : files_)
        if (c) Mix_FreeChunk(c);
    if (silentLoop_) Mix_FreeChunk(silentLoop_);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::openDevice(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    // Exactly this format: the placeholders are made for it.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&rate_, &format, &channels_);
    Mix_AllocateChannels(kChannels);
    owner_.assign(kChannels, nullptr);
    made_.assign(kChannels, MadeMusic{});
    silence_.assign(size_t(kSilentLoopFrames) * size_t(std::max(channels_, 1)), 0);
    silentLoop_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(silence_.data()),
                                    Uint32(silence_.size() * sizeof(int16_t)));
    return true;
}

bool MixerAudio::open(Log& log) {
    log_ = &log;
    settle();
    if (open_) return true;
    open_ = openDevice(openError_);
    openedAt_ = std::chrono::steady_clock::now();
    opened();
    return open_;
}

void MixerAudio::openInBackground(Log& log) {
    log_ = &log;
    if (opener_.joinable() || open_) return;
    settledAt_.reset();
    // Only the opener touches the device's state until settle() has joined it.
    opener_ = std::thread([this] {
        open_ = openDevice(openError_);
        openedAt_ = std::chrono::steady_clock::now();
        // SDL keeps per-thread data (its error text) for any thread that calls it, and frees it
        // by itself only on threads it started: this one is ours.
        SDL_TLSCleanup();
    });
}

void MixerAudio::settle() {
    if (!opener_.joinable()) return;
    opener_.join();
    opened();
}

void MixerAudio::opened() {
    settledAt_ = openedAt_;
    if (open_) return;
    if (log_) log_->error("no audio device (" + openError_ + "); the game runs silent");
    // Without a device nothing would hear the lines: the bank is not worth its work.
    bank_.reset();
}

// Out-of-range volumes are clamped before scaling: 0.7 gives 89.6, rounded to 90, and 1.5 gives
// 128.
int MixerAudio::mixerVolume(float volume) {
    return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

Mix_Chunk* MixerAudio::fileChunk(const std::string& file) {
    auto it = files_.find(file);
    if (it != files_.end()) return it->second;
    auto path = std::filesystem::path(soundDir_) / file;
    Mix_Chunk* c = Mix_LoadWAV(path.string().c_str());
    if (!c && log_)
        log_->error("cannot play sound file " + path.string() + " (" + Mix_GetError() +
                    "); a placeholder sounds instead");
    // A failed load is stored as null too, so a missing file is tried and logged once, not at each
    // play.
    files_[file] = c;
    return c;
}

void MixerAudio::useVoices(std::unique_ptr<VoiceSource> bank, std::function<bool()> voicesOn) {
    voicesOn_ = std::move(voicesOn);
    // Without a device nothing would hear the lines: the bank is not worth its work. While the
    // device is still being opened the bank is kept; settle() lets it go if none is found.
    bank_ = opener_.joinable() || open_ ? std::move(bank) : nullptr;
}

void MixerAudio::passOnVoiceMessages() {
    if (!bank_ || !log_) return;
    for (const std::string& line : bank_->takeMessages()) log_->error(line);
}

std::vector<VoiceLine> MixerAudio::voiceLinesOf(const Scene& scene) {
    std::vector<VoiceLine> lines;
    for (const auto& o : scene.objects())
        for (const auto& c : o->components())
            if (auto* a = dynamic_cast<const AudioSource*>(c.get());
                a && clipKindOf(a->clip.kind) == ClipKind::Voice && a->clip.file.empty() &&
                !a->clip.caption.empty())
                lines.push_back({a->clip.caption, a->clip.length});
    return lines;
}

void MixerAudio::prepareVoices(const Scene& scene) {
    if (!bank_) return;
    bank_->prepare(voiceLinesOf(scene));
    passOnVoiceMessages();
}

// Frees on demand rather than when a clip ends. Only playing channels are asked for their chunk,
// because a finished channel can still report one that has since been freed.
void MixerAudio::dropSilentSpoken() {
    std::vector<const Mix_Chunk*> sounding;
    for (int i = 0; i < kChannels; ++i)
        if (Mix_Playing(i)) sounding.push_back(Mix_GetChunk(i));
    for (auto it = spoken_.begin(); it != spoken_.end();) {
        if (std::find(sounding.begin(), sounding.end(), it->second.chunk) != sounding.end()) {
            ++it;
            continue;
        }
        Mix_FreeChunk(it->second.chunk);
        it = spoken_.erase(it);
    }
}

Mix_Chunk* MixerAudio::spokenChunk(const AudioClip& clip) {
    auto key = std::make_pair(clip.caption, placeholderFrames(clip.length, rate_));
    auto it = spoken_.find(key);
    if (it != spoken_.end()) return it->second.chunk;
    std::vector<int16_t> made =
        bank_->mixerSamplesFor({clip.caption, clip.length}, rate_, channels_, kVoiceWait);
    passOnVoiceMessages();
    if (made.empty()) return nullptr;
    // A spoken line is long and seldom played twice in a row: only the ones sounding stay.
    dropSilentSpoken();
    Generated g;
    g.samples = std::move(made);
    g.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(g.samples.data()),
                                Uint32(g.samples.size() * sizeof(int16_t)));
    if (!g.chunk) return nullptr;
    return spoken_.emplace(key, std::move(g)).first->second.chunk;
}

Mix_Chunk* MixerAudio::chunkFor(const AudioClip& clip) {
    if (!clip.file.empty())
        if (Mix_Chunk* c = fileChunk(clip.file)) return c;
    ClipKind kind = clipKindOf(clip.kind);
    if (kind == ClipKind::Voice && bank_ && clip.file.empty())
        if (Mix_Chunk* c = spokenChunk(clip)) return c;
    // Clips of one kind whose lengths round to the same frame count share a chunk: 0.5 s at 44100
    // Hz is 22050 frames.
    auto key = std::make_pair(kind, placeholderFrames(clip.length, rate_));
    auto it = generated_.find(key);
    if (it != generated_.end()) return it->second.chunk;
    Generated g;
    g.samples = placeholderSamples(kind, clip.length, rate_, channels_);
    g.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(g.samples.data()),
                                Uint32(g.samples.size() * sizeof(int16_t)));
    if (!g.chunk) return nullptr;
    return generated_.emplace(key, std::move(g)).first->second.chunk;
}

// May write a stale channel number even when it returns false, so callers use `channel` only on
// true.
bool MixerAudio::ownsChannel(const AudioSource& source, int& channel) const {
    auto it = channelOf_.find(&source);
    if (it == channelOf_.end()) return false;
    channel = it->second;
    // The channel may have finished this source's clip and since been given to another one.
    return owner_[size_t(channel)] == &source;
}

int MixerAudio::channelOf(const AudioSource& source) {
    settle();
    int ch = -1;
    return ownsChannel(source, ch) && Mix_Playing(ch) ? ch : -1;
}

bool MixerAudio::madeAsItPlays(const AudioSource& source) {
    if (!source.loop || clipKindOf(source.clip.kind) != ClipKind::Music || !silentLoop_) return false;
    return source.clip.file.empty() || !fileChunk(source.clip.file);
}

void MixerAudio::makeMusic(int, void* stream, int bytes, void* made) {
    auto& m = *static_cast<MadeMusic*>(made);
    auto* out = static_cast<int16_t*>(stream);
    const size_t frames = size_t(bytes) / sizeof(int16_t) / size_t(m.channels);
    for (size_t i = 0; i < frames; ++i) {
        const int16_t v = placeholderSample(ClipKind::Music, m.next, m.frames, m.rate);
        for (int c = 0; c < m.channels; ++c) out[i * size_t(m.channels) + size_t(c)] = v;
        if (++m.next == m.frames) m.next = 0;
    }
}

void MixerAudio::play(AudioSource& source) {
    settle();
    if (!open_) return;
    int ch = -1;
    // Playing again restarts the clip: one source never sounds twice at once.
    if (ownsChannel(source, ch)) {
        Mix_HaltChannel(ch);
        owner_[size_t(ch)] = nullptr;
    }
    channelOf_.erase(&source);
    // Voices off: the line sounds nothing; the game still plays it, so its caption shows.
    if (clipKindOf(source.clip.kind) == ClipKind::Voice && voicesOn_ && !voicesOn_()) return;
    const bool made = madeAsItPlays(source);
    Mix_Chunk* chunk = made ? silentLoop_ : chunkFor(source.clip);
    if (!chunk) return;
    // Set the volume before the first sample is mixed.
    ch = -1;
    for (int i = 0; i < kChannels; ++i)
        if (!Mix_Playing(i)) {
            ch = i;
            break;
        }
    if (ch < 0) return;
    Mix_Volume(ch, mixerVolume(source.volume()));
    // The channel is free, so no effect of an earlier clip is left on it, and the audio thread
    // does not touch its made music until the effect is registered.
    if (made) {
        made_[size_t(ch)] =
            MadeMusic{placeholderFrames(source.clip.length, rate_), 0, rate_, std::max(channels_, 1)};
        if (!Mix_RegisterEffect(ch, &MixerAudio::makeMusic, nullptr, &made_[size_t(ch)])) return;
    }
    if (Mix_PlayChannel(ch, chunk, source.loop ? -1 : 0) < 0) {
        if (made) Mix_UnregisterAllEffects(ch);
        return;
    }
    if (const AudioSource* before = owner_[size_t(ch)]) channelOf_.erase(before);
    owner_[size_t(ch)] = &source;
    channelOf_[&source] = ch;
}

void MixerAudio::stop(AudioSource& source) {
    settle();
    int ch = -1;
    if (!open_ || !ownsChannel(source, ch)) return;
    Mix_HaltChannel(ch);
    owner_[size_t(ch)] = nullptr;
    channelOf_.erase(&source);
}

void MixerAudio::volumeChanged(AudioSource& source) {
    settle();
    int ch = -1;
    if (open_ && ownsChannel(source, ch)) Mix_Volume(ch, mixerVolume(source.volume()));
}

void MixerAudio::stopAll() {
    settle();
    if (!open_) return;
    Mix_HaltChannel(-1);
    owner_.assign(kChannels, nullptr);
    channelOf_.clear();
}

}  // namespace engine::desktop
