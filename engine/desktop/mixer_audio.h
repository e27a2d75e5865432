// Sound through SDL2_mixer. The game's clock decides whether a source plays (isPlaying()); this
// only mirrors it: play starts the clip on a mixer channel, stop and stopAll halt it, volume
// follows the source. A clip plays its sound file when it names one (looked up in the sounds
// folder next to the scenes); a voice line with words is spoken by the voice bank; anything
// else sounds as a generated placeholder of its exact length. With no audio device everything
// is silent, said once in the log. While the game has voices turned off, voice lines sound
// nothing at all (their captions are the game's and still show).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/components.h"
#include "engine/desktop/placeholder_sound.h"
#include "engine/desktop/voice_bank.h"
#include "engine/internal/backend.h"

struct Mix_Chunk;

namespace engine {
class Log;
class Scene;
}  // namespace engine

namespace engine::desktop {

class MixerAudio final : public AudioOut {
public:
    explicit MixerAudio(std::string soundDir) : soundDir_(std::move(soundDir)) {}
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    /// Opens the audio device. False (and one line in `log`) when there is none: silent play.
    bool open(Log& log);
    /// Starts opening the audio device on a worker thread and returns at once: where there is
    /// no sound card SDL tries each kind of device in turn, a tenth of a second that the
    /// window's first frame does not wait for. Everything that sounds, stops or asks first
    /// waits for the opening to end; a missing device is then said in `log`, as open() says it.
    void openInBackground(Log& log);
    bool available() {
        settle();
        return open_;
    }
    /// When the device was found open or absent (the start-up figures); empty before that is
    /// known, or while a background opening has not been waited for.
    std::optional<std::chrono::steady_clock::time_point> settledAt() const { return settledAt_; }

    /// Voice lines come from `voices` (the voice bank on the desktop, the made files in the
    /// browser; null: they keep their tones); `voicesOn` says, each time a line starts, whether
    /// the player wants voices at all (unset: always).
    void useVoices(std::unique_ptr<VoiceSource> voices, std::function<bool()> voicesOn);
    /// Asks the bank for every voice line of a freshly loaded scene, so that each is made
    /// before it is first played.
    void prepareVoices(const Scene& scene);
    /// The voice lines of a scene that are spoken (voice clips with a caption and no sound
    /// file), in scene order: what prepareVoices asks for.
    static std::vector<VoiceLine> voiceLinesOf(const Scene& scene);
    /// How long play() may wait for a line the bank has not made yet; past it, the tone. (A
    /// line takes 2 to 35 ms to make; every line of the game scene is made within half a
    /// second of its load, so this wait is for a line played at once after a load.)
    static constexpr std::chrono::milliseconds kVoiceWait{60};

    void play(AudioSource& source) override;
    void stop(AudioSource& source) override;
    void volumeChanged(AudioSource& source) override;
    void stopAll() override;

    /// The mixer channel a source sounds on, or -1 (for tests).
    int channelOf(const AudioSource& source);
    /// Mixer volume 0..128 for a source volume 0..1.
    static int mixerVolume(float volume);
    /// Placeholder chunks made so far (one per kind and length). Looping music without a sound
    /// file is never one: it is made as it plays (see play()).
    size_t generatedCount() const { return generated_.size(); }
    /// Spoken chunks held now (only those still sounding are kept once another is made).
    size_t spokenCount() const { return spoken_.size(); }
    /// The voice bank, when the lines come from one (for tests).
    VoiceBank* voices() { return dynamic_cast<VoiceBank*>(bank_.get()); }

private:
    /// SDL's audio and the mixer opened, on whichever thread calls it; false with the reason.
    bool openDevice(std::string& why);
    /// Waits for a background opening to end (nothing to do when none is under way).
    void settle();
    /// After an attempt to open, on the main thread: a missing device is said in the log and
    /// the voice bank let go.
    void opened();
    Mix_Chunk* chunkFor(const AudioClip& clip);
    Mix_Chunk* fileChunk(const std::string& file);
    Mix_Chunk* spokenChunk(const AudioClip& clip);
    /// Frees the spoken chunks that no channel plays.
    void dropSilentSpoken();
    void passOnVoiceMessages();
    bool ownsChannel(const AudioSource& source, int& channel) const;

    /// Looping music without a sound file: its placeholder made a piece at a time as the
    /// channel plays (a mixer effect over a short silent loop), the same samples the whole clip
    /// would loop, without the clip held: a minute of music is 10 MB at the device's rate.
    bool madeAsItPlays(const AudioSource& source);
    /// The mixer effect that writes a channel's made music over its silent loop (audio thread).
    static void makeMusic(int channel, void* stream, int bytes, void* made);
    struct MadeMusic {
        size_t frames = 1;  // the clip's length: where the loop starts again
        size_t next = 0;    // the frame written next (the audio thread's while the channel plays)
        int rate = 44100, channels = 2;
    };

    struct Generated {
        std::vector<int16_t> samples;  // the chunk points into these
        Mix_Chunk* chunk = nullptr;
    };
    std::string soundDir_;
    Log* log_ = nullptr;
    std::thread opener_;     // opening the device in the background; joined by settle()
    std::string openError_;  // why the device could not be opened (written by the opener)
    std::chrono::steady_clock::time_point openedAt_;  // when the last attempt ended (written by the opener)
    std::optional<std::chrono::steady_clock::time_point> settledAt_;
    bool open_ = false;
    int rate_ = 44100;
    int channels_ = 2;
    std::map<std::pair<ClipKind, size_t>, Generated> generated_;  // by kind and length in frames
    std::map<std::string, Mix_Chunk*> files_;                     // null: could not be loaded
    std::map<std::pair<std::string, size_t>, Generated> spoken_;  // by caption and length in frames
    std::unique_ptr<VoiceSource> bank_;
    std::function<bool()> voicesOn_;
    std::vector<MadeMusic> made_;   // by channel
    std::vector<int16_t> silence_;  // the silent loop under made music
    Mix_Chunk* silentLoop_ = nullptr;
    std::map<const AudioSource*, int> channelOf_;
    std::vector<const AudioSource*> owner_;  // by channel
};

}  // namespace engine::desktop
