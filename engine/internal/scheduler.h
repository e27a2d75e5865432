// The scheduler of timed sequences. It owns every coroutine frame that has been started and
// resumes waiting ones between frames, in a fixed order: due time first, then start order.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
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

    /// Starts `seq` for `owner` and runs its first step before returning. `name` is empty for a
    /// direct start. Returns the instance's handle (empty if it finished in its first step).
    SequenceId start(Script& owner, Sequence seq, std::string name = {});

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
    /// empty: nothing is called.
    void setStepObserver(std::function<void()> observer) { stepObserver_ = std::move(observer); }

    // Called by the Wait awaiter.
    void suspendFor(uint32_t slot, Ticks ticks);

private:
    struct Entry {
        Sequence::Handle handle;
        Script* owner = nullptr;
        std::string name;
        uint64_t order = 0;
        Ticks due = 0;
        uint32_t generation = 1;
        uint32_t prevOfOwner = 0, nextOfOwner = 0;  // intrusive list per owner; 0 = end
        bool live = false;
        bool running = false;
        bool cancelled = false;
        bool waiting = false;
    };
    struct Due {
        Ticks due;
        uint64_t order;
        uint32_t slot;
        uint32_t generation;
        bool operator>(const Due& o) const {
            return due != o.due ? due > o.due : order > o.order;
        }
    };

    uint32_t allocate();
    void release(uint32_t slot);
    void resumeSlot(uint32_t slot);
    void cancel(uint32_t slot);

    const Ticks& now_;
    std::vector<Entry> entries_{1};  // slot 0 is never used
    std::vector<uint32_t> free_;
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> queue_;
    std::vector<Due> batch_;
    uint64_t nextOrder_ = 1;
    size_t live_ = 0;
    std::function<void()> stepObserver_;
};

}  // namespace engine
