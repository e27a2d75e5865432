// How many fixed simulation steps a displayed frame runs: as many as the real time since the
// last frame asks for, at most `maxSteps` after a stall (the rest is dropped, so the game slows
// down instead of racing to catch up). The simulation only ever sees whole fixed steps, so what
// happens depends on inputs and seed, never on the display's frame rate. Fast-forward runs
// `kFastForward` times as many steps in the same real time (and allows that many more after a
// stall): the steps are the same fixed steps, only more of them between two drawn frames.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::desktop {

/// Fixed steps per step's worth of real time while fast-forward is held.
constexpr int kFastForward = 4;

class StepPacer {
public:
    explicit StepPacer(int stepsPerSecond, int maxSteps = 5)
        : step_(1.0 / (stepsPerSecond > 0 ? stepsPerSecond : 60)), max_(maxSteps) {}

    /// Adds the real time that passed (seconds) and returns the steps due now; with `speed` > 1
    /// (fast-forward) that time counts `speed` times over.
    int advance(double elapsed, int speed = 1) {
        speed = std::max(speed, 1);
        if (elapsed > 0) owed_ += elapsed * speed;
        // A hair of slack so that a frame of exactly one step's length runs that step.
        int due = int(std::floor(owed_ / step_ + 1e-6));
        if (due > max_ * speed) {
            owed_ = 0;
            return max_ * speed;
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

/// Whether fast-forward is held: by the game's fast-forward key (the window hooks name it), or
/// from the start for a whole run (--fast-forward). It changes only how many fixed steps run
/// between two drawn frames, never a step itself.
class FastForward {
public:
    explicit FastForward(bool heldFromStart = false) : always_(heldFromStart) {}

    /// A key went down or up; true when it is the fast-forward key (`key`, empty: none).
    bool key(const std::string& name, bool down, const std::string& key) {
        if (key.empty() || name != key) return false;
        held_ = down;
        return true;
    }
    bool held() const { return always_ || held_; }
    /// Steps per step's worth of real time.
    int speed() const { return held() ? kFastForward : 1; }
    /// A scenario's step has finished: whether to draw it. Every step at normal speed, every
    /// kFastForward-th while held.
    bool drawThisStep() {
        if (++sinceDrawn_ < speed()) return false;
        sinceDrawn_ = 0;
        return true;
    }

private:
    bool always_;
    bool held_ = false;
    int sinceDrawn_ = 0;
};

}  // namespace engine::desktop
