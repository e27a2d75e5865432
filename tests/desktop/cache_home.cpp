// The voice lines these tests speak go into a cache folder of the build's, never the player's:
// set here, before any test runs, since CTest's discovered tests carry one environment entry.
#include <cstdlib>

namespace {
const bool kCacheHomeSet = setenv("XDG_CACHE_HOME", SP_TEST_CACHE_HOME, 1) == 0;
}  // namespace
