// What the caches kept between runs (spoken voice lines, navigation meshes) share: the FNV-1a
// hash that names and checks their files, and a write that goes through interruptions.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

/// FNV-1a over 64 bits.
struct Fnv {
    uint64_t h = 14695981039346656037ull;
    void add(const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    void add(const std::string& s) {
        add(s.data(), s.size());
        add("\0", 1);  // so that ("ab", "c") and ("a", "bc") differ
    }
    void add(uint64_t v) { add(&v, sizeof v); }
};

/// Writes all of `n` bytes, through interruptions and short writes.
inline bool writeAll(int fd, const void* data, size_t n) {
    auto* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

}  // namespace engine
