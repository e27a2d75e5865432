// The benchmarks' smoke run: the test run starts every benchmark binary once with SP_BENCH_SMOKE
// set, on small sizes and one iteration each, only to show that it still builds and runs. The
// figures in docs/performance.md come from full runs, without it.
#pragma once

#include <cstdlib>

namespace bench {

inline bool smoke() {
    static const bool on = std::getenv("SP_BENCH_SMOKE") != nullptr;
    return on;
}

/// `full` in a real run, `small` in the smoke run (an iteration count, a number of frames...).
template <class T>
T size(T full, T small) {
    return smoke() ? small : full;
}

}  // namespace bench
