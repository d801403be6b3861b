#pragma once
// The game's clocks. Game time follows the time scale; real time does not. The physics step is a fixed 0.02 s
// of game time taken from an accumulator, with at most `maximumDeltaTime` of game time per frame so that a
// hitch is caught up in bounded work. Headless runs feed a fixed simulated frame time, so real time is
// reproducible too.
#include <cstdint>

namespace engine {

class Clock {
public:
    static constexpr double kFixedDeltaTime = 0.02;

    // Advances one frame by `realDelta` seconds of (simulated) real time; returns the number of physics
    // steps to run this frame.
    int BeginFrame(double realDelta);
    // Advances one frame by the game time of `steps` physics steps that were run directly (benchmarks time a
    // step on its own); the accumulator is left alone, so no step is owed for this frame.
    void BeginFrameAfterSteps(int steps);
    // Marks one physics step as run; while inside it, deltaTime() answers the fixed step.
    void BeginFixedStep();
    void EndFixedStep();

    double time() const { return inFixed_ ? fixedTime_ : time_; }
    double realtimeSinceStartup() const { return realTime_; }
    double deltaTime() const { return inFixed_ ? kFixedDeltaTime : delta_; }
    double unscaledDeltaTime() const { return unscaledDelta_; }
    double fixedTime() const { return fixedTime_; }
    double fixedDeltaTime() const { return kFixedDeltaTime; }
    bool inFixedStep() const { return inFixed_; }
    int64_t frameCount() const { return frameCount_; }
    int64_t fixedStepCount() const { return fixedSteps_; }

    double timeScale() const { return timeScale_; }
    // Any value >= 0; negative or non-finite values are refused with a warning.
    void SetTimeScale(double s);
    int targetFrameRate() const { return targetFrameRate_; }
    // <= 0 means unset (60 fps when headless).
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    double SimulatedFrameTime() const { return 1.0 / (targetFrameRate_ > 0 ? targetFrameRate_ : 60); }
    double maximumDeltaTime() const { return maxDelta_; }
    void SetMaximumDeltaTime(double s) { maxDelta_ = s > kFixedDeltaTime ? s : kFixedDeltaTime; }

private:
    double time_ = 0, realTime_ = 0, delta_ = 0, unscaledDelta_ = 0;
    double fixedTime_ = 0, accumulator_ = 0;
    double timeScale_ = 1.0, maxDelta_ = 1.0 / 3.0;
    int targetFrameRate_ = -1;
    int64_t frameCount_ = 0, fixedSteps_ = 0;
    bool inFixed_ = false;
};

} // namespace engine
