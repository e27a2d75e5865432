/*
 * Fetches compressed voice lines by caption and length, and decodes one when it is played. prepare
 * and mixerSamplesFor queue keys through ask; pump fetches the list first, then starts line
 * fetches while slots are free, and each one that ends calls pump again. A key moves from the
 * queue to being fetched, then to bytes_ or failed_, and a failed one is not asked for again.
 * Problems become messages, once per kind for lines, until takeMessages collects them.
 */
#include "engine/desktop/voice_files.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/desktop/placeholder_sound.h"
#include "engine/desktop/voice_fit.h"
#include "engine/desktop/voice_style.h"

namespace engine::desktop {

VoiceFiles::VoiceFiles(Fetch fetch, std::string folder)
    : fetch_(std::move(fetch)), folder_(std::move(folder)) {
    // "voices" becomes "voices/", so names can simply be appended; an empty folder stays empty.
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

VoiceFiles::~VoiceFiles() {
    *alive_ = false;
}

void VoiceFiles::say(std::string message) {
    messages_.push_back("seven-pieces: " + std::move(message));
}

std::vector<std::string> VoiceFiles::takeMessages() {
    return std::exchange(messages_, {});
}

// The length is part of the key, so a line whose length has changed no longer matches its old
// entry. Entries stored before a faulty one do no harm, as pump looks in files_ only when the list
// is Ready.
void VoiceFiles::listCame(const std::string& bytes) {
    const std::string where = folder_ + "voices.json";
    try {
        const auto list = nlohmann::json::parse(bytes);
        for (const auto& l : list.at("lines"))
            files_[{l.at("caption").get<std::string>(), l.at("frames").get<size_t>()}] =
                l.at("file").get<std::string>();
        list_ = List::Ready;
    } catch (const nlohmann::json::exception& e) {
        list_ = List::Failed;
        say(where + " is damaged (" + e.what() + "); voice lines sound as tones");
    }
}

// Does nothing for a key that is held, failed or being fetched. With `first`, a queued key moves
// to the front: asking for C in A, B, C gives C, A, B.
void VoiceFiles::ask(const Key& key, bool first) {
    if (bytes_.count(key) || failed_.count(key)) return;
    auto queued = std::find(queue_.begin(), queue_.end(), key);
    if (queued != queue_.end()) {
        if (!first) return;
        queue_.erase(queued);
    } else if (asked_.count(key)) {
        return;  // being fetched
    }
    asked_.insert(key);
    if (first)
        queue_.push_front(key);
    else
        queue_.push_back(key);
}

void VoiceFiles::pump() {
    // A fetch may end at once, inside fetch_: its pump() call then returns here, to this loop.
    if (pumping_) return;
    pumping_ = true;
    std::weak_ptr<bool> alive = alive_;
    if (list_ == List::NotAsked) {
        // Set before the call, because fetch_ may finish inside it and its result must not be
        // overwritten with Asked.
        list_ = List::Asked;
        fetch_(
            folder_ + "voices.json",
            [this, alive](std::string bytes) {
                // The callback may outlive this object, so no member may be touched before this
                // test.
                if (alive.expired() || !*alive.lock()) return;
                listCame(bytes);
                pump();
            },
            [this, alive](const std::string& why) {
                if (alive.expired() || !*alive.lock()) return;
                list_ = List::Failed;
                say("no list of voice lines (" + why + "); voice lines sound as tones");
            });
    }
    while (list_ == List::Ready && inFlight_ < kInFlight && !queue_.empty()) {
        const Key key = queue_.front();
        queue_.pop_front();
        auto file = files_.find(key);
        // A line that is not in the list takes no slot, and the loop goes on to the next.
        if (file == files_.end()) {
            asked_.erase(key);
            failed_.insert(key);
            if (!std::exchange(missingSaid_, true))
                say("the voice line \"" + key.first + "\" is not among " + folder_ +
                    "voices.json; it and any other line missing sound as tones");
            continue;
        }
        // Counted before the call, as the callback may count it down again before fetch_ returns.
        ++inFlight_;
        fetch_(
            folder_ + file->second,
            [this, alive, key](std::string bytes) {
                if (alive.expired() || !*alive.lock()) return;
                --inFlight_;
                asked_.erase(key);
                bytes_[key] = std::move(bytes);
                pump();
            },
            [this, alive, key, url = folder_ + file->second](const std::string& why) {
                if (alive.expired() || !*alive.lock()) return;
                --inFlight_;
                asked_.erase(key);
                failed_.insert(key);
                if (!std::exchange(fetchSaid_, true))
                    say("cannot fetch " + url + " (" + why +
                        "); it and any other line that fails sound as tones");
                pump();
            });
    }
    // Without a list no line can be fetched. Line fetches start only once it is Ready, so asked_
    // holds just queued keys here and can be cleared whole. Keys asked for later end up in failed_
    // the same way.
    if (list_ == List::Failed) {
        for (const Key& k : queue_) failed_.insert(k);
        queue_.clear();
        asked_.clear();
    }
    pumping_ = false;
}

void VoiceFiles::prepare(const std::vector<VoiceLine>& lines) {
    for (const VoiceLine& l : lines)
        if (!splitCaption(l.caption).words.empty()) ask({l.caption, voiceFrames(l.seconds)}, false);
    pump();
}

std::vector<int16_t> VoiceFiles::mixerSamplesFor(const VoiceLine& line, int rate, int channels,
                                                 std::chrono::milliseconds) {
    if (splitCaption(line.caption).words.empty()) return {};
    const Key key{line.caption, voiceFrames(line.seconds)};
    auto it = bytes_.find(key);
    if (it == bytes_.end()) {
        // For a failed key this changes nothing, and the line goes on sounding as its tone.
        ask(key, true);
        pump();
        return {};
    }
    // The final 1 frees the SDL_RWops wrapper, not the bytes, which stay in bytes_ for the next
    // time the line is played.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(it->second.data(), int(it->second.size())), 1);
    if (!chunk) {
        if (!std::exchange(decodeSaid_, true))
            say("cannot decode the voice line \"" + line.caption + "\" (" + Mix_GetError() +
                "); it and any other line that fails sound as tones");
        // Moving the key to failed_ keeps a file that cannot be decoded from being fetched and
        // tried again.
        bytes_.erase(it);
        failed_.insert(key);
        return {};
    }
    // The decoder gives the file's samples at the mixer's rate, give or take a few from the
    // resampling: the line sounds exactly its length, as the desktop's does.
    std::vector<int16_t> out(placeholderFrames(line.seconds, rate) * size_t(std::max(channels, 1)), 0);
    // For 1000 stereo frames `out` has 4000 bytes: a chunk of 4008 loses its last two frames, and
    // one of 3992 leaves two silent.
    std::memcpy(out.data(), chunk->abuf, std::min<size_t>(chunk->alen, out.size() * sizeof(int16_t)));
    Mix_FreeChunk(chunk);
    return out;
}

}  // namespace engine::desktop
