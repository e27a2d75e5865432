// The scheduler of timed sequences. It owns every coroutine frame that has been started and
// resumes waiting ones between frames, in a fixed order: due time first, then start order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sequence.h"

namespace engine {

class Script;

class Scheduler {
public:
    explicit Scheduler(const Ticks& now) : now_(now) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Starts `seq` for `owner` and runs its first step before returning. `name` is null for a
    /// direct start, else the name the owner's class registered the sequence under (the string
    /// held by its ScriptType, which outlives every scene). Returns the instance's handle (empty
    /// if it finished in its first step).
    SequenceId start(Script& owner, Sequence seq, const std::string* name = nullptr);

    /// Stops every instance started under `name` on `owner`; direct starts and other names
    /// keep running.
    void stop(Script& owner, std::string_view name);
    /// Stops one instance; a stale or empty handle is ignored.
    void stop(SequenceId id);
    /// Stops every sequence of `owner` (its object was deactivated).
    void stopAll(Script& owner);
    /// Destroys every sequence (the scene is unloaded).
    void clear();

    /// Resumes every sequence due at or before the current time, in due-time then start order.
    /// Sequences that become due during this walk (started or re-waiting) wait for the next one.
    void resumeDue();

    bool isRunning(SequenceId id) const;
    /// Number of live instances, all owners, or of one owner and name.
    size_t count() const { return live_; }
    size_t count(const Script& owner, std::string_view name) const;

    /// Called after every step of every sequence (the engine's event log reads faces there);
    /// empty: nothing is called. With `when`, only while `*when` is true (the log records), a
    /// flag that outlives the scheduler and costs a step one load to test.
    void setStepObserver(std::function<void()> observer, const bool* when = nullptr) {
        stepObserver_ = std::move(observer);
        observeWhen_ = when;
    }

    // Called by the Wait awaiter.
    void suspendFor(uint32_t slot, Ticks ticks);

private:
    // One per live instance, its slot reused once it ends. Small on purpose: a scene may hold
    // many thousands of waiting sequences, and the walk reads one of these for each it resumes.
    struct Entry {
        Sequence::Handle handle;
        Script* owner = nullptr;
        const std::string* name = nullptr;  // see start(); null for a direct start
        uint64_t order = 0;                 // start order: breaks ties of the same due tick
        uint32_t generation = 1;
        uint32_t prevOfOwner = 0, nextOfOwner = 0;  // intrusive list per owner; 0 = end
        bool live = false;
        bool running = false;
        bool cancelled = false;
        bool waiting = false;
    };
    // A waiting instance, filed in the bucket of its due tick. Stale once its slot's generation
    // moved on (the instance was stopped while waiting); the walk skips those.
    struct Due {
        uint64_t order;
        uint32_t slot;
        uint32_t generation;
    };

    /// A direct start's name is empty, as stop and count see it.
    static std::string_view nameOf(const Entry& e);
    uint32_t allocate();
    void release(uint32_t slot);
    void resumeSlot(uint32_t slot);
    void cancel(uint32_t slot);
    /// Starts the memory reads of the instances a few places after walk_[i].
    void prefetchAhead(size_t i) const;
    /// Files a waiting instance under its due tick, opening a bucket for a tick not seen yet.
    void enqueue(Ticks due, const Due& d);

    const Ticks& now_;
    std::vector<Entry> entries_{1};  // slot 0 is never used
    std::vector<uint32_t> free_;
    // The waiting instances, one bucket per distinct due tick: waits are few distinct lengths
    // started on frame ticks, so a frame's due set is one or two contiguous buckets rather than
    // pops scattered over a heap of every waiting instance. A bucket is filed in any start
    // order and sorted by it when its tick comes.
    std::vector<std::vector<Due>> buckets_;
    std::vector<uint32_t> freeBuckets_;   // places of buckets_ with no tick, to reuse
    std::map<Ticks, uint32_t> bucketOf_;  // due tick -> its bucket in buckets_, soonest first
    Ticks lastTick_ = 0;                  // the tick last filed under, while it has a
    uint32_t lastBucket_ = 0;             // bucket (see enqueue)
    bool lastTickOpen_ = false;
    std::vector<uint32_t> dueNow_;  // the buckets of the walk in progress, by tick
    // The room of the last few buckets walked, for the next ticks' buckets to fill without
    // growing from nothing; a few only, so that free buckets hold no room (see resumeDue).
    static constexpr size_t kSpareRooms = 4;
    std::vector<std::vector<Due>> spareRooms_;
    std::vector<Due> walk_;  // the bucket being walked, moved out of buckets_
    uint64_t nextOrder_ = 1;
    size_t live_ = 0;
    std::function<void()> stepObserver_;
    const bool* observeWhen_ = nullptr;
};

}  // namespace engine
