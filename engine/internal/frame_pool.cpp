#include "engine/internal/frame_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SP_FRAME_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SP_FRAME_POOL_ASAN 1
#endif
#endif
#ifdef SP_FRAME_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

namespace {
// Under the address sanitizer a free block is out of bounds but for its link, so that a frame
// used after its sequence has gone is still caught, as it was when each came from the heap.
void hide(void* block, size_t bytes) {
#ifdef SP_FRAME_POOL_ASAN
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(void*), bytes - sizeof(void*));
#else
    (void)block, (void)bytes;
#endif
}
void show(void* block, size_t bytes) {
#ifdef SP_FRAME_POOL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#else
    (void)block, (void)bytes;
#endif
}
}  // namespace

// A slab's header, then its blocks. Its free blocks are on a list of its own, so that once
// the last of its frames goes it is given back without looking at any other slab.
struct FramePool::Slab {
    Slab* prev = nullptr;  // in partial_[cls] while it has room and is not the one filled
    Slab* next = nullptr;
    void* free = nullptr;  // the free blocks in the order they were freed, each linking on
    void* lastFree = nullptr;
    char* bump;  // blocks never used yet start here
    char* end;
    uint32_t cls;
    uint32_t used = 0;
    bool listed = false;

    bool full() const { return !free && size_t(end - bump) < cls * kGrain; }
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
    return s;
}

void FramePool::unlist(Slab* s) noexcept {
    if (!s->listed) return;
    if (s->prev)
        s->prev->next = s->next;
    else
        partial_[s->cls] = s->next;
    if (s->next) s->next->prev = s->prev;
    s->prev = s->next = nullptr;
    s->listed = false;
}

void FramePool::closeSlab(Slab* s) noexcept {
    unlist(s);
    show(s, kSlabBytes);
    s->~Slab();
    ::operator delete(static_cast<void*>(s));
    --slabs_;
}

void* FramePool::allocate(size_t size) {
    if (size > kLargest) return ::operator new(size);
    const size_t cls = classOf(size);
    // Frames are made in one slab until it is full, in the order its blocks were freed, then
    // at its end: the frames a walk makes (fresh copies, due again together in one later walk)
    // lie side by side in the order that walk will take them, rather than wherever the last
    // frame of their size happened to go.
    Slab*& s = filling_[cls];
    if (!s || s->full()) {
        s = partial_[cls];
        if (s)
            unlist(s);
        else
            s = openSlab(cls);
    }
    void* b;
    if (s->free) {
        b = s->free;
        show(b, cls * kGrain);
        s->free = *static_cast<void**>(b);
        if (!s->free) s->lastFree = nullptr;
    } else {
        b = s->bump;
        s->bump += cls * kGrain;
    }
    ++s->used;
    ++live_;
    slabOf(b, cls) = s;
    return b;
}

void FramePool::release(void* frame, size_t size) noexcept {
    if (size > kLargest) {
        ::operator delete(frame);
        return;
    }
    const size_t cls = classOf(size);
    Slab* s = slabOf(frame, cls);
    --live_;
    if (--s->used == 0) {
        if (s == filling_[cls]) filling_[cls] = nullptr;
        closeSlab(s);
        return;
    }
    *static_cast<void**>(frame) = nullptr;
    if (s->lastFree)
        *static_cast<void**>(s->lastFree) = frame;
    else
        s->free = frame;
    s->lastFree = frame;
    hide(frame, cls * kGrain);
    if (s != filling_[cls] && !s->listed) {
        s->next = partial_[cls];
        if (s->next) s->next->prev = s;
        partial_[cls] = s;
        s->listed = true;
    }
}

}  // namespace engine
