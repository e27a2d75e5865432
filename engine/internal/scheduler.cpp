#include "engine/internal/scheduler.h"

#include <cmath>

#include "engine/script.h"

namespace engine {

Ticks secondsToTicks(double seconds) {
    if (!(seconds > 0)) return 0;  // negative and NaN waits resume at the next frame
    return Ticks(std::llround(seconds * double(kTicksPerSecond)));
}

void Wait::await_suspend(Sequence::Handle h) const {
    h.promise().scheduler->suspendFor(h.promise().slot, ticks);
}

Scheduler::~Scheduler() { clear(); }

uint32_t Scheduler::allocate() {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = uint32_t(entries_.size());
        entries_.emplace_back();
    }
    ++live_;
    return slot;
}

void Scheduler::release(uint32_t slot) {
    Entry& e = entries_[slot];
    // Unlink from the owner's list.
    if (e.prevOfOwner)
        entries_[e.prevOfOwner].nextOfOwner = e.nextOfOwner;
    else
        e.owner->firstSequence_ = e.nextOfOwner;
    if (e.nextOfOwner) entries_[e.nextOfOwner].prevOfOwner = e.prevOfOwner;

    auto handle = e.handle;
    uint32_t generation = e.generation + 1;
    if (generation == 0) generation = 1;
    e = Entry{};
    e.generation = generation;
    free_.push_back(slot);
    --live_;
    // Destroying the frame last: destructors of its locals may call back into the scheduler.
    if (handle) handle.destroy();
}

SequenceId Scheduler::start(Script& owner, Sequence seq, std::string name) {
    auto handle = seq.release();
    if (!handle) return {};
    uint32_t slot = allocate();
    Entry& e = entries_[slot];
    e.handle = handle;
    e.owner = &owner;
    e.name = std::move(name);
    e.order = nextOrder_++;
    e.live = true;
    e.nextOfOwner = owner.firstSequence_;
    if (owner.firstSequence_) entries_[owner.firstSequence_].prevOfOwner = slot;
    owner.firstSequence_ = slot;
    handle.promise().scheduler = this;
    handle.promise().slot = slot;
    SequenceId id{slot, e.generation};
    resumeSlot(slot);
    return isRunning(id) ? id : SequenceId{};
}

void Scheduler::resumeSlot(uint32_t slot) {
    // Note: `entries_` may grow while the step runs (it can start sequences), so the entry is
    // looked up again after the resume rather than held by reference.
    auto handle = entries_[slot].handle;
    entries_[slot].running = true;
    entries_[slot].waiting = false;
    handle.resume();
    Entry& e = entries_[slot];
    e.running = false;
    if (handle.promise().error) {
        auto error = handle.promise().error;
        release(slot);
        std::rethrow_exception(error);
    }
    if (handle.done() || e.cancelled || !e.waiting)
        release(slot);
    else
        queue_.push(Due{e.due, e.order, slot, e.generation});
    if (stepObserver_) stepObserver_();
}

void Scheduler::suspendFor(uint32_t slot, Ticks ticks) {
    Entry& e = entries_[slot];
    e.due = now_ + ticks;
    e.waiting = true;
}

void Scheduler::cancel(uint32_t slot) {
    Entry& e = entries_[slot];
    if (!e.live || e.cancelled) return;  // twice is once
    if (e.running) {
        e.cancelled = true;  // it ends at its next wait; resumeSlot destroys it then
        return;
    }
    release(slot);
}

void Scheduler::stop(Script& owner, std::string_view name) {
    for (uint32_t s = owner.firstSequence_; s;) {
        uint32_t next = entries_[s].nextOfOwner;
        if (entries_[s].name == name) cancel(s);
        s = next;
    }
}

void Scheduler::stop(SequenceId id) {
    if (isRunning(id)) cancel(id.slot);
}

void Scheduler::stopAll(Script& owner) {
    for (uint32_t s = owner.firstSequence_; s;) {
        uint32_t next = entries_[s].nextOfOwner;
        cancel(s);
        s = next;
    }
}

void Scheduler::clear() {
    for (uint32_t s = 1; s < entries_.size(); ++s)
        if (entries_[s].live && !entries_[s].running) release(s);
    queue_ = {};
}

bool Scheduler::isRunning(SequenceId id) const {
    return id && id.slot < entries_.size() && entries_[id.slot].generation == id.generation &&
           entries_[id.slot].live && !entries_[id.slot].cancelled;
}

size_t Scheduler::count(const Script& owner, std::string_view name) const {
    size_t n = 0;
    for (uint32_t s = owner.firstSequence_; s; s = entries_[s].nextOfOwner)
        if (!entries_[s].cancelled && entries_[s].name == name) ++n;
    return n;
}

void Scheduler::resumeDue() {
    // Take the whole due set first: whatever becomes due while it is walked (a fresh copy
    // started by a resumed sequence, a wait of 0) belongs to the next walk.
    batch_.clear();
    while (!queue_.empty() && queue_.top().due <= now_) {
        batch_.push_back(queue_.top());
        queue_.pop();
    }
    for (const Due& d : batch_) {
        const Entry& e = entries_[d.slot];
        if (e.generation != d.generation || !e.live || !e.waiting || e.due != d.due) continue;
        resumeSlot(d.slot);
    }
}

}  // namespace engine
