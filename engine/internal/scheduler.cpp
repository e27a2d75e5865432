#include "engine/internal/scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/internal/frame_pool.h"
#include "engine/script.h"

namespace engine {

void* Sequence::promise_type::operator new(std::size_t size) {
    return FramePool::local().allocate(size);
}
void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    FramePool::local().release(frame, size);
}

void Wait::await_suspend(Sequence::Handle h) const {
    h.promise().scheduler->suspendFor(h.promise().slot, ticks);
}

Scheduler::~Scheduler() {
    clear();
}

std::string_view Scheduler::nameOf(const Entry& e) {
    return e.name ? std::string_view(*e.name) : std::string_view();
}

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

SequenceId Scheduler::start(Script& owner, Sequence seq, const std::string* name) {
    auto handle = seq.release();
    if (!handle) return {};
    uint32_t slot = allocate();
    Entry& e = entries_[slot];
    e.handle = handle;
    e.owner = &owner;
    e.name = name;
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
    // A wait has filed it already (suspendFor); if it was also stopped, that filing is stale.
    if (handle.done() || e.cancelled || !e.waiting) release(slot);
    if (observeWhen_ ? *observeWhen_ && stepObserver_ : bool(stepObserver_)) stepObserver_();
}

void Scheduler::suspendFor(uint32_t slot, Ticks ticks) {
    Entry& e = entries_[slot];
    e.waiting = true;
    enqueue(now_ + ticks, Due{e.order, slot, e.generation});
}

void Scheduler::enqueue(Ticks due, const Due& d) {
    // A walk files its sequences under one or two ticks, one after another: the last tick's
    // bucket is kept at hand rather than looked up again for each.
    if (lastTickOpen_ && due == lastTick_) {
        buckets_[lastBucket_].push_back(d);
        return;
    }
    auto [it, fresh] = bucketOf_.try_emplace(due, 0);
    if (fresh) {
        if (freeBuckets_.empty()) {
            it->second = uint32_t(buckets_.size());
            buckets_.emplace_back();
        } else {
            it->second = freeBuckets_.back();
            freeBuckets_.pop_back();
        }
        if (!spareRooms_.empty()) {
            buckets_[it->second].swap(spareRooms_.back());
            spareRooms_.pop_back();
        }
    }
    lastTick_ = due;
    lastBucket_ = it->second;
    lastTickOpen_ = true;
    buckets_[it->second].push_back(d);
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
        if (nameOf(entries_[s]) == name) cancel(s);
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
    // Every filing is stale now.
    freeBuckets_.clear();
    for (uint32_t b = 0; b < buckets_.size(); ++b) {
        buckets_[b] = std::vector<Due>();  // `= {}` would keep the room
        freeBuckets_.push_back(b);
    }
    bucketOf_.clear();
    spareRooms_.clear();
    lastTickOpen_ = false;
    dueNow_.clear();
    walk_.clear();
}

bool Scheduler::isRunning(SequenceId id) const {
    return id && id.slot < entries_.size() && entries_[id.slot].generation == id.generation &&
           entries_[id.slot].live && !entries_[id.slot].cancelled;
}

size_t Scheduler::count(const Script& owner, std::string_view name) const {
    size_t n = 0;
    for (uint32_t s = owner.firstSequence_; s; s = entries_[s].nextOfOwner)
        if (!entries_[s].cancelled && nameOf(entries_[s]) == name) ++n;
    return n;
}

void Scheduler::prefetchAhead(size_t i) const {
    // Each instance's entry, frame, script and object lie anywhere in memory; with thousands
    // waiting they are rarely in the cache. Ask for them some places ahead of the walk, each
    // once the one before it (which says where it is) has had time to arrive, so that they are
    // there when the instance's turn comes.
    constexpr size_t kEntryAhead = 24, kFrameAhead = 16, kObjectAhead = 8;
    if (i + kEntryAhead < walk_.size()) {
        const char* e = reinterpret_cast<const char*>(&entries_[walk_[i + kEntryAhead].slot]);
        prefetch(e);
        prefetch(e + sizeof(Entry) - 1);
    }
    if (i + kFrameAhead < walk_.size()) {
        // A stale filing's slot may be free (no frame, no owner) or reused: a prefetch of any
        // address is safe, and only a live entry's owner is read below.
        const Entry& e = entries_[walk_[i + kFrameAhead].slot];
        if (const char* frame = static_cast<const char*>(e.handle.address())) {
            prefetch(frame);
            prefetch(frame + 64);
            prefetch(frame + 128);  // where the pool keeps the slab of a frame of 2-3 lines
        }
        // The script's own fields follow the engine's part of it.
        if (const char* owner = reinterpret_cast<const char*>(e.owner)) {
            prefetch(owner);
            prefetch(owner + 64);
        }
    }
    if (i + kObjectAhead < walk_.size()) {
        const Entry& e = entries_[walk_[i + kObjectAhead].slot];
        if (e.live && e.owner) e.owner->object().prefetchVisible();
    }
}

void Scheduler::resumeDue() {
    // Take the whole due set first: whatever becomes due while it is walked (a fresh copy
    // started by a resumed sequence, a wait of 0) is filed in a bucket of its own and belongs
    // to the next walk.
    dueNow_.clear();
    while (!bucketOf_.empty() && bucketOf_.begin()->first <= now_) {
        dueNow_.push_back(bucketOf_.begin()->second);
        bucketOf_.erase(bucketOf_.begin());
        if (dueNow_.back() == lastBucket_) lastTickOpen_ = false;  // its tick has come
    }
    // Index loops: a step may clear everything (the lists then end early).
    for (size_t b = 0; b < dueNow_.size(); ++b) {
        // The bucket is walked from walk_, whose room stays for the next walk; a bucket with no
        // tick holds no room (a bucket grows to hundreds of entries: kept in every free one,
        // that room would cost more than the sequences' own filings).
        std::vector<Due>& bucket = buckets_[dueNow_[b]];
        auto byOrder = [](const Due& x, const Due& y) { return x.order < y.order; };
        // Filed by one walk, a bucket is in start order already. Filed by two (a wait of 2 s
        // and one of 0.15 s ending at the same tick, say) it is two runs in start order, merged
        // into walk_'s room; only a bucket of more runs is sorted.
        auto second = std::is_sorted_until(bucket.begin(), bucket.end(), byOrder);
        walk_.clear();
        if (second == bucket.end()) {
            walk_.swap(bucket);
        } else if (std::is_sorted(second, bucket.end(), byOrder)) {
            walk_.resize(bucket.size());
            std::merge(bucket.begin(), second, second, bucket.end(), walk_.begin(), byOrder);
        } else {
            walk_.swap(bucket);
            std::sort(walk_.begin(), walk_.end(), byOrder);
        }
        if (spareRooms_.size() < kSpareRooms && bucket.capacity() > 0) {
            bucket.clear();
            spareRooms_.push_back(std::move(bucket));
        }
        bucket = std::vector<Due>();
        freeBuckets_.push_back(dueNow_[b]);
        for (size_t i = 0; i < walk_.size(); ++i) {
            prefetchAhead(i);
            const Due d = walk_[i];
            const Entry& e = entries_[d.slot];
            if (e.generation != d.generation || !e.live || !e.waiting) continue;
            resumeSlot(d.slot);
        }
        walk_.clear();
    }
}

}  // namespace engine
