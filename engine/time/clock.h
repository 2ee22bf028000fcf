// Game time, real time, the time scale and the fixed physics step. Logic reads this clock and
// never the wall clock; the loop (host) advances it one frame at a time.
#pragma once

namespace eng {

class Clock {
public:
    static constexpr float kFixedStep = 0.02f;  // seconds; several game rules are per step

    // Game seconds since start (stands still while the scale is 0).
    double Time() const { return time_; }
    // Seconds of the current frame, scaled; inside a physics step it is the fixed step.
    float DeltaTime() const { return inFixedStep_ ? kFixedStep * (timeScale_ > 0 ? 1.0f : 0.0f) : deltaTime_; }
    double RealTime() const { return realTime_; }
    float RealDeltaTime() const { return realDeltaTime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    long FrameCount() const { return frameCount_; }
    float FixedStep() const { return kFixedStep; }
    bool InFixedStep() const { return inFixedStep_; }

    // Starts a frame of `realDt` seconds and returns how many physics steps are due.
    int BeginFrame(float realDt);
    void BeginFixedStep() { inFixedStep_ = true; }
    void EndFixedStep() { inFixedStep_ = false; }
    void Reset() { *this = Clock(); }

private:
    double time_ = 0, realTime_ = 0;
    float deltaTime_ = 0, realDeltaTime_ = 0, timeScale_ = 1;
    double fixedAccumulator_ = 0;
    long frameCount_ = 0;
    bool inFixedStep_ = false;
};

// The clock of the running game.
Clock& GameClock();

}  // namespace eng
