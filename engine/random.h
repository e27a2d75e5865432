// The game's one random generator. Seeded once (--seed); the same seed gives the same draws on
// every machine, because the mapping to a range is our own and not the library's.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed) { gen_.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))); }

    /// A whole number drawn uniformly from [lo, hi): `range(0, 5)` is one of 0, 1, 2, 3, 4.
    /// An empty range (hi <= lo) gives lo.
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
        // Rejection sampling keeps every value equally likely.
        uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
        uint64_t v;
        do {
            v = gen_();
        } while (v >= limit);
        return int(int64_t(lo) + int64_t(v % span));
    }

private:
    std::mt19937 gen_;
};

}  // namespace engine
