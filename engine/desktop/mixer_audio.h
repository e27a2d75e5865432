// Sound through SDL2_mixer. The game's clock decides whether a source plays (isPlaying()); this
// only mirrors it: play starts the clip on a mixer channel, stop and stopAll halt it, volume
// follows the source. A clip plays its sound file when it names one (looked up in the sounds
// folder next to the scenes) and a generated placeholder of its exact length otherwise. With
// no audio device everything is silent, said once in the log.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/internal/backend.h"
#include "engine/components.h"
#include "engine/desktop/placeholder_sound.h"

struct Mix_Chunk;

namespace engine {
class Log;
}

namespace engine::desktop {

class MixerAudio final : public AudioOut {
public:
    explicit MixerAudio(std::string soundDir) : soundDir_(std::move(soundDir)) {}
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    /// Opens the audio device. False (and one line in `log`) when there is none: silent play.
    bool open(Log& log);
    bool available() const { return open_; }

    void play(AudioSource& source) override;
    void stop(AudioSource& source) override;
    void volumeChanged(AudioSource& source) override;
    void stopAll() override;

    /// The mixer channel a source sounds on, or -1 (for tests).
    int channelOf(const AudioSource& source) const;
    /// Mixer volume 0..128 for a source volume 0..1.
    static int mixerVolume(float volume);
    /// Placeholder chunks made so far (one per kind and length).
    size_t generatedCount() const { return generated_.size(); }

private:
    Mix_Chunk* chunkFor(const AudioClip& clip);
    Mix_Chunk* fileChunk(const std::string& file);
    bool ownsChannel(const AudioSource& source, int& channel) const;

    struct Generated {
        std::vector<int16_t> samples;  // the chunk points into these
        Mix_Chunk* chunk = nullptr;
    };
    std::string soundDir_;
    Log* log_ = nullptr;
    bool open_ = false;
    int rate_ = 44100;
    int channels_ = 2;
    std::map<std::pair<ClipKind, size_t>, Generated> generated_;  // by kind and length in frames
    std::map<std::string, Mix_Chunk*> files_;                      // null: could not be loaded
    std::map<const AudioSource*, int> channelOf_;
    std::vector<const AudioSource*> owner_;  // by channel
};

}  // namespace engine::desktop
