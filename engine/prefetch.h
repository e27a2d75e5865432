// Asking for memory ahead of its use, for walks over many objects spread through the heap.
#pragma once

namespace engine {

/// Starts bringing the cache line that holds `p` in; any address will do, nothing is read.
/// An asm statement rather than __builtin_prefetch: the optimizer takes the builtin for a call
/// without effect, and a function that does nothing else (or the part of one that only feeds
/// it) may be dropped whole, the prefetches with it.
inline void prefetch(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

}  // namespace engine
