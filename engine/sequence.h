// Timed sequences: C++20 coroutines that run one step, wait some game time, and are resumed
// by the scheduler between frames.
//
//   engine::Sequence lbig::faceCheck() {
//       show(0); co_await wait(2.0);
//       show(2); co_await wait(0.15);
//       start("faceCheck");
//   }
//
// A sequence is started by its script (Script::start); its first step runs at once, inside the
// caller. Stopping is a request: a waiting sequence is destroyed at once, a running one (it
// stopped its own name, say) finishes its current step and is destroyed when it next waits.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/coroutine.h"
#include "engine/id.h"

namespace engine {

class Scheduler;

/// Game time in ticks of one microsecond. Waits compare ticks, never floats.
using Ticks = int64_t;
constexpr Ticks kTicksPerSecond = 1'000'000;
/// Rounded half away from zero, as std::llround (inline: every wait of every step comes here).
inline Ticks secondsToTicks(double seconds) {
    if (!(seconds > 0)) return 0;  // negative and NaN waits resume at the next frame
    const double t = seconds * double(kTicksPerSecond);
    // Below 2^52 a positive number's fraction is exact, and this is std::llround without the call.
    if (t < 4503599627370496.0) {
        const Ticks whole = Ticks(t);
        return whole + Ticks(t - double(whole) >= 0.5);
    }
    return Ticks(std::llround(t));
}
inline double ticksToSeconds(Ticks t) {
    return double(t) / double(kTicksPerSecond);
}

/// Handle of one running instance; generation-checked, so a stale handle never reaches a
/// recycled slot. A default handle names nothing.
using SequenceId = Id<struct SequenceTag>;

class Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        uint32_t slot = 0;
        std::exception_ptr error;

        // Frames come from the scheduler's pool of frames (engine/internal/frame_pool.h).
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Sequence() {
        if (h_) h_.destroy();  // never started
    }
    /// Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(h_, {}); }

private:
    explicit Sequence(Handle h) : h_(h) {}
    Handle h_;
};

/// `co_await Wait{ticks}`: resume at the first frame whose game time has reached now + ticks.
/// A wait of 0 resumes at the next frame.
struct Wait {
    Ticks ticks;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
