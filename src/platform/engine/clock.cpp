#include "platform/engine/clock.h"

#include <cmath>

#include "platform/engine/log.h"

namespace engine {

int Clock::BeginFrame(double realDelta) {
    if (!(realDelta >= 0) || !std::isfinite(realDelta)) {
        realDelta = 0;
    }
    ++frameCount_;
    realTime_ += realDelta;
    unscaledDelta_ = realDelta;
    // The cap bounds game time per frame, so a long hitch slows the game instead of running a flood of steps.
    delta_ = std::min(realDelta, maxDelta_) * timeScale_;
    time_ += delta_;
    accumulator_ += delta_;
    int steps = 0;
    // A hair of tolerance keeps 60 frames of 1/60 s from yielding 49 steps through rounding.
    while (accumulator_ + 1e-9 >= kFixedDeltaTime) {
        accumulator_ -= kFixedDeltaTime;
        ++steps;
    }
    if (accumulator_ < 0) {
        accumulator_ = 0;
    }
    return steps;
}

void Clock::BeginFrameAfterSteps(int steps) {
    ++frameCount_;
    delta_ = steps > 0 ? steps * kFixedDeltaTime : 0;
    time_ += delta_;
    unscaledDelta_ = timeScale_ > 0 ? delta_ / timeScale_ : 0;
    realTime_ += unscaledDelta_;
}

void Clock::BeginFixedStep() {
    inFixed_ = true;
    fixedTime_ += kFixedDeltaTime;
    ++fixedSteps_;
}

void Clock::EndFixedStep() {
    inFixed_ = false;
}

void Clock::SetTimeScale(double s) {
    if (!(s >= 0) || !std::isfinite(s)) {
        LogWarning("time scale ", s, " refused; keeping ", timeScale_);
        return;
    }
    timeScale_ = s;
}

} // namespace engine
