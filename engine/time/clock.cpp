#include "time/clock.h"

namespace eng {

int Clock::BeginFrame(float realDt) {
    if (realDt < 0) realDt = 0;
    // A stall (debugger, a slow load) must not turn into a burst of physics steps.
    constexpr float kMaxFrame = 0.25f;
    if (realDt > kMaxFrame) realDt = kMaxFrame;
    ++frameCount_;
    realDeltaTime_ = realDt;
    realTime_ += realDt;
    deltaTime_ = realDt * timeScale_;
    time_ += deltaTime_;
    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    while (fixedAccumulator_ >= kFixedStep - 1e-7) {
        fixedAccumulator_ -= kFixedStep;
        ++steps;
    }
    return steps;
}

Clock& GameClock() {
    static Clock c;
    return c;
}

}  // namespace eng
