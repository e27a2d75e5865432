#include "engine/desktop/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/components.h"
#include "engine/log.h"

namespace engine::desktop {

namespace {
constexpr int kChannels = 64;  // sources sounding at once; more are dropped, not queued
}

MixerAudio::~MixerAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [key, g] : generated_) Mix_FreeChunk(g.chunk);
    for (auto& [name, c] : files_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::open(Log& log) {
    log_ = &log;
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.error(std::string("no audio device (") + SDL_GetError() + "); the game runs silent");
        return false;
    }
    // Exactly this format: the placeholders are made for it.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        log.error(std::string("no audio device (") + Mix_GetError() + "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&rate_, &format, &channels_);
    Mix_AllocateChannels(kChannels);
    owner_.assign(kChannels, nullptr);
    open_ = true;
    return true;
}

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
    files_[file] = c;
    return c;
}

Mix_Chunk* MixerAudio::chunkFor(const AudioClip& clip) {
    if (!clip.file.empty())
        if (Mix_Chunk* c = fileChunk(clip.file)) return c;
    ClipKind kind = clipKindOf(clip.kind);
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

bool MixerAudio::ownsChannel(const AudioSource& source, int& channel) const {
    auto it = channelOf_.find(&source);
    if (it == channelOf_.end()) return false;
    channel = it->second;
    // The channel may have finished this source's clip and since been given to another one.
    return owner_[size_t(channel)] == &source;
}

int MixerAudio::channelOf(const AudioSource& source) const {
    int ch = -1;
    return ownsChannel(source, ch) && Mix_Playing(ch) ? ch : -1;
}

void MixerAudio::play(AudioSource& source) {
    if (!open_) return;
    int ch = -1;
    // Playing again restarts the clip: one source never sounds twice at once.
    if (ownsChannel(source, ch)) {
        Mix_HaltChannel(ch);
        owner_[size_t(ch)] = nullptr;
    }
    channelOf_.erase(&source);
    Mix_Chunk* chunk = chunkFor(source.clip);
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
    if (Mix_PlayChannel(ch, chunk, source.loop ? -1 : 0) < 0) return;
    if (const AudioSource* before = owner_[size_t(ch)]) channelOf_.erase(before);
    owner_[size_t(ch)] = &source;
    channelOf_[&source] = ch;
}

void MixerAudio::stop(AudioSource& source) {
    int ch = -1;
    if (!open_ || !ownsChannel(source, ch)) return;
    Mix_HaltChannel(ch);
    owner_[size_t(ch)] = nullptr;
    channelOf_.erase(&source);
}

void MixerAudio::volumeChanged(AudioSource& source) {
    int ch = -1;
    if (open_ && ownsChannel(source, ch)) Mix_Volume(ch, mixerVolume(source.volume()));
}

void MixerAudio::stopAll() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    owner_.assign(kChannels, nullptr);
    channelOf_.clear();
}

}  // namespace engine::desktop
