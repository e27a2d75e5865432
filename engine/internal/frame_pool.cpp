#include "engine/internal/frame_pool.h"

#include <new>

namespace engine {

// A slab's header, then its blocks. Its free blocks are on a list of its own, so that once
// the last of its frames goes it is given back without looking at any other slab.
struct FramePool::Slab {
    Slab* prev = nullptr;  // in partial_[cls] while it has room
    Slab* next = nullptr;
    void* free = nullptr;  // the first free block; each links to the next
    char* bump;  // blocks never used yet start here
    char* end;
    uint32_t cls;
    uint32_t used = 0;
    bool listed = false;
};

FramePool& FramePool::local() {
    static thread_local FramePool pool;
    return pool;
}

FramePool::Slab* FramePool::openSlab(size_t cls) {
    void* memory = ::operator new(kSlabBytes);
    ++slabs_;
    auto* s = new (memory) Slab;
    // Blocks start 16-byte aligned, as the heap's allocations and frames are.
    constexpr size_t kFirst = (sizeof(Slab) + kGrain - 1) / kGrain * kGrain;
    s->bump = static_cast<char*>(memory) + kFirst;
    s->end = static_cast<char*>(memory) + kSlabBytes;
    s->cls = uint32_t(cls);
    s->listed = true;
    s->next = partial_[cls];
    if (s->next) s->next->prev = s;
    partial_[cls] = s;
    return s;
}

void FramePool::closeSlab(Slab* s) noexcept {
    if (s->listed) {
        if (s->prev)
            s->prev->next = s->next;
        else
            partial_[s->cls] = s->next;
        if (s->next) s->next->prev = s->prev;
    }
    s->~Slab();
    ::operator delete(static_cast<void*>(s));
    --slabs_;
}

void* FramePool::allocate(size_t size) {
    if (size > kLargest) return ::operator new(size);
    const size_t cls = classOf(size);
    Slab* s = partial_[cls];
    if (!s) s = openSlab(cls);
    void* b;
    if (s->free) {
        b = s->free;
        s->free = *static_cast<void**>(b);
    } else {
        b = s->bump;
        s->bump += cls * kGrain;
    }
    ++s->used;
    ++live_;
    // Full: off the list of slabs with room until one of its frames goes.
    if (!s->free && size_t(s->end - s->bump) < cls * kGrain) {
        partial_[cls] = s->next;
        if (s->next) s->next->prev = nullptr;
        s->next = s->prev = nullptr;
        s->listed = false;
    }
    slabOf(b, cls) = s;
    return b;
}

void FramePool::release(void* frame, size_t size) noexcept {
    if (size > kLargest) {
        ::operator delete(frame);
        return;
    }
    Slab* s = slabOf(frame, classOf(size));
    --live_;
    if (--s->used == 0) {
        closeSlab(s);
        return;
    }
    *static_cast<void**>(frame) = s->free;
    s->free = frame;
    // The slab freed into goes first: the next frame of its size is made where this one was.
    const size_t cls = s->cls;
    if (partial_[cls] != s) {
        if (s->listed) {
            s->prev->next = s->next;
            if (s->next) s->next->prev = s->prev;
        }
        s->prev = nullptr;
        s->next = partial_[cls];
        if (s->next) s->next->prev = s;
        partial_[cls] = s;
        s->listed = true;
    }
}

}  // namespace engine
