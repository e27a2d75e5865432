// The spoken voice lines of the scene, made ahead of need on a worker thread: when a scene is
// loaded every voice line is asked for, and the worker takes each from the cache or speaks and
// fits it (and keeps it in the cache). By the time a conversation plays a line, it is there.
// A line asked for before the worker has reached it is taken next, and waited for a short
// while only; past that it sounds as its tone this once. A line kept in the cache is not held
// in memory as well: it is read back from its file when it is played (a fraction of a
// millisecond for most lines); only without a cache are the made lines held.
//
// The synthesizer is opened by the worker, at its first line. When there is none, or it
// fails, the bank says so once (takeMessages) and every line keeps its tone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/desktop/speech.h"
#include "engine/desktop/voice_cache.h"
#include "engine/desktop/voice_fit.h"
#include "engine/desktop/voice_source.h"

namespace engine::desktop {

class VoiceBank final : public VoiceSource {
public:
    /// Opens the synthesizer, or gives null with the reason.
    using Opener = std::function<std::unique_ptr<Speech>(std::string& why)>;

    /// The game's bank: espeak-ng (openSpeech) and the cache under the player's cache folder,
    /// each speaker in the voice `cast` gives them.
    static std::unique_ptr<VoiceBank> standard(std::vector<SpeakerVoice> cast);

    /// `cacheFolder` empty: nothing is kept on disk.
    VoiceBank(Opener open, std::string cacheFolder, std::vector<SpeakerVoice> cast = {});
    ~VoiceBank();
    VoiceBank(const VoiceBank&) = delete;
    VoiceBank& operator=(const VoiceBank&) = delete;

    /// Asks for lines to be made, in this order, after those asked for before. Lines without
    /// words, and lines already made or asked for, are passed over.
    void prepare(const std::vector<VoiceLine>& lines) override;

    /// The line's clip, or null when it is to sound as its tone: it has no words, the
    /// synthesizer is not there or failed on it, or it is not made within `wait`.
    std::shared_ptr<const VoiceClip> clipFor(const VoiceLine& line, std::chrono::milliseconds wait);
    /// The clip of clipFor as the mixer plays it (mixerSamples); empty where clipFor gives null.
    std::vector<int16_t> mixerSamplesFor(const VoiceLine& line, int rate, int channels,
                                         std::chrono::milliseconds wait) override;

    /// Blocks until every line asked for so far is made or has failed (tests, measurements).
    void finish();

    /// What the worker has to say to the game's log since the last call (the log belongs to
    /// the main thread, so the worker never writes it).
    std::vector<std::string> takeMessages() override;

    struct Counts {
        int spoken = 0;     ///< lines synthesized
        int fromCache = 0;  ///< lines read from the cache
        int remade = 0;     ///< damaged cache files made again (counted in `spoken` too)
        int failed = 0;     ///< lines that sound as tones because speaking them failed (the first is said)
        double busySeconds = 0;  ///< worker time spent making lines
    };
    Counts counts() const;

private:
    enum class State { Asked, Ready, Failed };
    struct Entry {
        State state = State::Asked;
        std::shared_ptr<const VoiceClip> clip;  ///< null when Ready: read from `file` in the cache
        std::string file;                       ///< its cache file, once made
        std::string words;
        Voice voice{};
        size_t frames = 0;
        double seconds = 0;
    };
    /// Keyed by caption and length: the same words said for another length are another clip.
    using Key = std::pair<std::string, size_t>;

    /// Adds a line (lock held); false when it has no words. `first`: it is taken next.
    bool ask(const VoiceLine& line, bool first);
    void work();
    /// A ready line's clip: the one held, or read from its cache file (the lock is let go while
    /// it is read). Null when the line is not ready or its file cannot be read.
    std::shared_ptr<const VoiceClip> heldOrKept(std::unique_lock<std::mutex>& lk, const Entry& e);
    /// Makes one line (lock not held): from the cache, else spoken, fitted and cached.
    std::shared_ptr<const VoiceClip> make(const Entry& e, std::string& failure);
    void say(std::string message);  // lock held

    Opener open_;
    VoiceCache cache_;
    const std::vector<SpeakerVoice> cast_;  // who speaks in which voice: the game's table
    std::unique_ptr<Speech> speech_;        // the worker's only
    bool speechTried_ = false;              // the worker's only

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::map<Key, Entry> entries_;
    std::deque<Key> queue_;
    bool busy_ = false;          // the worker is making a line
    bool unavailable_ = false;   // the synthesizer could not be opened
    bool cacheRefused_ = false;  // a cache write failed (said once)
    bool stopping_ = false;
    std::vector<std::string> messages_;
    Counts counts_;
    std::thread worker_;  // last: started once everything above is built
};

}  // namespace engine::desktop
