/*
 * Turns voice lines into clips on one worker thread and hands them to callers. prepare and clipFor
 * queue keys through ask; work pops a key, loads or synthesizes its clip without the lock, and
 * records the outcome in the entry, from which clipFor gets the clip through heldOrKept. lock_
 * guards the entries, queue, flags, messages and counts. changed_ signals both ways: new work to
 * the worker, and finished lines to waiting callers. Entries are never erased, so iterators and
 * references to them stay valid while the lock is released.
 */
#include "engine/desktop/voice_bank.h"

#include <algorithm>
#include <utility>

namespace engine::desktop {

std::unique_ptr<VoiceBank> VoiceBank::standard(std::vector<SpeakerVoice> cast) {
    return std::make_unique<VoiceBank>([](std::string& why) { return openSpeech({}, why); },
                                       VoiceCache::defaultFolder(), std::move(cast));
}

VoiceBank::VoiceBank(Opener open, std::string cacheFolder, std::vector<SpeakerVoice> cast)
    : open_(std::move(open)),
      cache_(std::move(cacheFolder)),
      cast_(std::move(cast)),
      worker_([this] { work(); }) {}

VoiceBank::~VoiceBank() {
    {
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // going to sleep. Lines still in the queue are dropped.
        std::lock_guard lk(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();  // at most the line being made is finished first
}

void VoiceBank::say(std::string message) {
    messages_.push_back(std::move(message));
}

// True means only that the line has words: one that is already made, or has failed, gives true as
// well without being queued.
bool VoiceBank::ask(const VoiceLine& line, bool first) {
    SpokenLine spoken = splitCaption(line.caption);
    if (spoken.words.empty()) return false;
    Key key{line.caption, voiceFrames(line.seconds)};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Entry e;
        e.words = std::move(spoken.words);
        e.voice = voiceOf(spoken.speaker, cast_);
        e.frames = key.second;
        e.seconds = line.seconds;
        // Once the synthesizer could not be opened, new lines start as Failed, so the check
        // further down keeps them out of the queue and clipFor does not wait for them.
        e.state = unavailable_ ? State::Failed : State::Asked;
        it = entries_.emplace(key, std::move(e)).first;
    } else if (first && it->second.state == State::Asked) {
        // Asked covers both a queued line and the one being made. Only the queue tells them apart,
        // since work pops a key before it starts on it.
        auto queued = std::find(queue_.begin(), queue_.end(), key);
        if (queued == queue_.end()) return true;  // the worker is making it now
        queue_.erase(queued);                     // put at the front below
    } else {
        return true;
    }
    if (it->second.state != State::Asked) return true;
    if (first)
        queue_.push_front(key);
    else
        queue_.push_back(key);
    return true;
}

void VoiceBank::prepare(const std::vector<VoiceLine>& lines) {
    {
        std::lock_guard lk(lock_);
        for (const VoiceLine& line : lines) ask(line, false);
    }
    changed_.notify_all();
}

std::shared_ptr<const VoiceClip> VoiceBank::clipFor(const VoiceLine& line, std::chrono::milliseconds wait) {
    std::unique_lock lk(lock_);
    Key key{line.caption, voiceFrames(line.seconds)};
    auto it = entries_.find(key);
    // The worker takes the line next; it is waited for a short while at most.
    auto waitForWorker = [&] {
        changed_.notify_all();
        // Waiting releases the lock, which the worker needs to take the line and store its result.
        // An entry that is already Failed passes the test at once.
        changed_.wait_for(lk, wait, [&] { return it->second.state != State::Asked; });
    };
    if (it == entries_.end() || it->second.state == State::Asked) {
        if (!ask(line, true)) return nullptr;
        it = entries_.find(key);
        waitForWorker();
    }
    if (auto clip = heldOrKept(lk, it->second)) return clip;
    // A line still Asked after the wait stays queued or in the making, so a later call can find it
    // Ready.
    if (it->second.state != State::Ready) return nullptr;
    // Its cache file went (the folder was emptied) or was damaged: it is made again, first.
    it->second.state = State::Asked;
    // Queued directly rather than through ask, which takes an Asked line that is not in the queue
    // for the one being made and would leave it out.
    queue_.push_front(key);
    waitForWorker();
    return heldOrKept(lk, it->second);
}

std::vector<int16_t> VoiceBank::mixerSamplesFor(const VoiceLine& line, int rate, int channels,
                                                std::chrono::milliseconds wait) {
    auto clip = clipFor(line, wait);
    return clip ? mixerSamples(*clip, line.seconds, rate, channels) : std::vector<int16_t>{};
}

std::shared_ptr<const VoiceClip> VoiceBank::heldOrKept(std::unique_lock<std::mutex>& lk, const Entry& e) {
    if (e.state != State::Ready) return nullptr;
    if (e.clip) return e.clip;
    // Kept in the cache only: read back without holding up the worker meanwhile.
    const std::string file = e.file;
    const size_t frames = e.frames;
    // The file name and length were copied under the lock because the worker may rewrite the entry
    // once it is let go. The lock is taken again before returning, as clipFor goes on to read the
    // entry's state.
    lk.unlock();
    auto clip = std::make_shared<VoiceClip>();
    const bool read = cache_.load(file, frames, *clip) == VoiceCache::Found::Hit;
    lk.lock();
    return read ? clip : nullptr;
}

void VoiceBank::finish() {
    std::unique_lock lk(lock_);
    // An empty queue is not enough: the worker pops a line before making it, so busy_ stands for
    // the last one.
    changed_.wait(lk, [&] { return queue_.empty() && !busy_; });
}

std::vector<std::string> VoiceBank::takeMessages() {
    std::lock_guard lk(lock_);
    return std::exchange(messages_, {});
}

VoiceBank::Counts VoiceBank::counts() const {
    std::lock_guard lk(lock_);
    return counts_;
}

void VoiceBank::work() {
    std::unique_lock lk(lock_);
    for (;;) {
        changed_.wait(lk, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Key key = queue_.front();
        queue_.pop_front();
        const Entry asked = entries_.at(key);  // a copy: the worker reads it unlocked
        busy_ = true;
        lk.unlock();

        if (!speechTried_) {
            // Set before the attempt, so a failed opening is not tried again.
            speechTried_ = true;
            std::string why;
            speech_ = open_ ? open_(why) : nullptr;
            if (!speech_) {
                lk.lock();
                unavailable_ = true;
                say("no speech synthesizer (" + why + "); voice lines sound as tones");
                // This happens at the first line taken, so no entry is Ready yet and no clip is
                // lost. Marking them all Failed frees callers waiting in clipFor, and emptying the
                // queue lets finish return.
                for (auto& [k, e] : entries_) e.state = State::Failed;
                queue_.clear();
                busy_ = false;
                changed_.notify_all();
                continue;
            }
        }

        const auto started = std::chrono::steady_clock::now();
        const std::string file =
            VoiceCache::fileName(speech_->identity(), asked.words, asked.voice, asked.frames);
        auto clip = std::make_shared<VoiceClip>();
        std::string failure, cacheError;
        VoiceCache::Found found = cache_.load(file, asked.frames, *clip);
        bool ok = found == VoiceCache::Found::Hit;
        // spoken stays false on a cache hit, and saved stays true unless a save was tried and
        // refused; the counts and the message below depend on both.
        bool spoken = false, saved = true;
        if (!ok) {
            ok = spoken = fitLine(*speech_, asked.words, asked.voice, asked.seconds, *clip, failure);
            if (ok) saved = cache_.save(file, *clip, cacheError);
        }
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

        lk.lock();
        Entry& e = entries_.at(key);
        counts_.busySeconds += took;
        if (ok) {
            e.state = State::Ready;
            e.file = file;
            // What the cache holds is read back when it is played; the rest stays in memory.
            const bool kept = !cache_.folder().empty() && saved;
            e.clip = kept ? nullptr : std::move(clip);
            // A cache hit adds 1 to fromCache alone, a line with no cache file adds 1 to spoken,
            // and a damaged file adds 1 to both spoken and remade.
            counts_.spoken += spoken ? 1 : 0;
            counts_.fromCache += spoken ? 0 : 1;
            counts_.remade += spoken && found == VoiceCache::Found::Damaged ? 1 : 0;
        } else {
            e.state = State::Failed;
            // Said for the first line only: a synthesizer that fails once may fail on every line.
            if (++counts_.failed == 1)
                say("cannot speak the voice line \"" + key.first + "\" (" + failure +
                    "); it and any other line that fails sound as tones");
        }
        if (!saved && !cacheRefused_) {
            cacheRefused_ = true;
            say("spoken voice lines are not kept (" + cacheError + "); they are made again on every run");
        }
        // Cleared under the same lock as the state change, so finish cannot see an idle worker
        // before the last result is stored.
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace engine::desktop
