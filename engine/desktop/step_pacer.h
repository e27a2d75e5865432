// How many fixed simulation steps a displayed frame runs: as many as the real time since the
// last frame asks for, at most `maxSteps` after a stall (the rest is dropped, so the game slows
// down instead of racing to catch up). The simulation only ever sees whole fixed steps, so what
// happens depends on inputs and seed, never on the display's frame rate.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine::desktop {

class StepPacer {
public:
    explicit StepPacer(int stepsPerSecond, int maxSteps = 5)
        : step_(1.0 / (stepsPerSecond > 0 ? stepsPerSecond : 60)), max_(maxSteps) {}

    /// Adds the real time that passed (seconds) and returns the steps due now.
    int advance(double elapsed) {
        if (elapsed > 0) owed_ += elapsed;
        // A hair of slack so that a frame of exactly one step's length runs that step.
        int due = int(std::floor(owed_ / step_ + 1e-6));
        if (due > max_) {
            owed_ = 0;
            return max_;
        }
        owed_ = std::max(0.0, owed_ - due * step_);
        return due;
    }
    double stepSeconds() const { return step_; }

private:
    double step_;
    int max_;
    double owed_ = 0;
};

}  // namespace engine::desktop
