// Where the coroutine frames of sequences live. A scene may keep many thousands of sequences
// waiting, each the size of a few cache lines, and a frame is made (a fresh copy starting) and
// freed (the copy that started it ending) in nearly every step the scheduler resumes. The
// frames are kept in slabs of one size each, taken from the heap whole and given back once
// the last frame in them has gone, and none of it costs a general allocation. Frames are made
// in one slab at a time, so that those one walk makes lie side by side in the order a later
// walk resumes them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class FramePool {
public:
    /// The frames of this thread (sequences are made, run and destroyed on the game's thread).
    static FramePool& local();

    void* allocate(size_t size);
    /// `size` is the one the frame was made with.
    void release(void* frame, size_t size) noexcept;

    /// Frames made and not yet released.
    size_t live() const { return live_; }
    /// Heap bytes the pool holds in slabs.
    size_t bytesHeld() const { return slabs_ * kSlabBytes; }

    static constexpr size_t kGrain = 16;      // frame sizes are rounded up to this
    static constexpr size_t kLargest = 1024;  // larger frames come from the heap directly
    static constexpr size_t kSlabBytes = 16384;

private:
    struct Slab;
    // A block is a frame and, in its last 8 bytes, its slab: a frame starts where its block
    // does, aligned as the heap's own allocations are, and the slab is found again from the
    // size it was released with. A free block's first bytes link to the slab's next free one.
    static constexpr size_t kTrailer = sizeof(Slab*);
    static constexpr size_t kClasses = (kLargest + kTrailer + kGrain - 1) / kGrain + 1;
    static size_t classOf(size_t size) { return (size + kTrailer + kGrain - 1) / kGrain; }
    static Slab*& slabOf(void* block, size_t cls) {
        return *reinterpret_cast<Slab**>(static_cast<char*>(block) + cls * kGrain - kTrailer);
    }

    Slab* openSlab(size_t cls);
    void unlist(Slab* s) noexcept;
    void closeSlab(Slab* s) noexcept;

    Slab* filling_[kClasses] = {};  // per size, the slab frames are made in
    Slab* partial_[kClasses] = {};  // per size, the other slabs with room
    size_t live_ = 0;
    size_t slabs_ = 0;
};

}  // namespace engine
