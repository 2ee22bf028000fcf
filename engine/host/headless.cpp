#include "host/headless.h"

#include <chrono>
#include <thread>

#include "core/worker.h"

namespace eng {

long RunHeadless(World& world, const HeadlessSettings& settings, const std::function<bool()>& afterFrame) {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    long n = 0;
    while (settings.frames <= 0 || n < settings.frames) {
        // Whatever a worker brings (a remote-settings fetch) is then taken in on the frame after
        // it was started, never a frame earlier or later, so the same seed gives the same run.
        WaitForWorkers();
        world.Frame(settings.frameSeconds);
        ++n;
        if (afterFrame && !afterFrame()) break;
        if (settings.realTime) {
            next += std::chrono::microseconds(static_cast<long>(settings.frameSeconds * 1e6f));
            std::this_thread::sleep_until(next);
        }
    }
    return n;
}

}  // namespace eng
