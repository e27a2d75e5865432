// Voice lines from files made at build time (tools/voices/make_voices.cpp: the same fitting as
// the voice bank's, compressed to Ogg Vorbis), for the browser, which has neither a synthesizer
// nor threads. The list of lines (voices.json) and each line's file are fetched asynchronously
// when the scene that plays them is loaded, a few at a time, in the order asked; a line played
// before its file came is fetched next and sounds as its tone this once. A file is kept as it
// came (compressed) and decoded by SDL2_mixer when its line is played, to exactly its length.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/desktop/voice_source.h"

namespace engine::desktop {

class VoiceFiles final : public VoiceSource {
public:
    /// Fetches `url` and calls exactly one of `done` (the file's bytes) or `failed` (why), now or
    /// later; in the browser, later, from its event loop.
    using Done = std::function<void(std::string bytes)>;
    using Failed = std::function<void(const std::string& why)>;
    using Fetch = std::function<void(const std::string& url, Done done, Failed failed)>;

    /// Files fetched at most at once: a line played next waits behind no more than these.
    static constexpr int kInFlight = 4;

    /// `folder`: where voices.json and the files are ("voices/" beside the page).
    VoiceFiles(Fetch fetch, std::string folder);
    ~VoiceFiles() override;
    VoiceFiles(const VoiceFiles&) = delete;
    VoiceFiles& operator=(const VoiceFiles&) = delete;

    void prepare(const std::vector<VoiceLine>& lines) override;
    /// Decodes the line's file into the mixer's format (the mixer must be open at `rate` and
    /// `channels`, 16-bit). Never waits: `wait` is the desktop's.
    std::vector<int16_t> mixerSamplesFor(const VoiceLine& line, int rate, int channels,
                                         std::chrono::milliseconds wait) override;
    std::vector<std::string> takeMessages() override;

    /// Files that came and are held (for tests and the download figures).
    size_t held() const { return bytes_.size(); }

private:
    using Key = std::pair<std::string, size_t>;  // caption, length in samples at kSpeechRate
    void ask(const Key& key, bool first);
    void pump();
    void listCame(const std::string& bytes);
    void say(std::string message);

    Fetch fetch_;
    std::string folder_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // fetches that end after us see false
    enum class List { NotAsked, Asked, Ready, Failed } list_ = List::NotAsked;
    std::map<Key, std::string> files_;  // from voices.json
    std::deque<Key> queue_;
    std::set<Key> asked_;               // queued or being fetched
    std::map<Key, std::string> bytes_;  // the files that came
    std::set<Key> failed_;
    int inFlight_ = 0;
    bool pumping_ = false;
    bool missingSaid_ = false, fetchSaid_ = false, decodeSaid_ = false;
    std::vector<std::string> messages_;
};

}  // namespace engine::desktop
