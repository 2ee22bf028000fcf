// The headless host starts a frame only once the workers are done, so what a worker brings is
// there at the next frame however slowly its thread ran: seeded runs repeat.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/world.h"
#include "core/worker.h"
#include "host/headless.h"

namespace eng {
namespace {

TEST(HeadlessHost, EachFrameWaitsForTheWorkersStartedBeforeItAndTheWorkersTheyStarted) {
    World world;
    std::atomic<int> finished{0};
    std::thread outer, inner;
    std::vector<int> seen;  // after each frame: how many slow workers had finished
    HeadlessSettings run;
    run.frames = 4;
    long frames = RunHeadless(world, run, [&] {
        seen.push_back(finished.load());
        if (seen.size() == 1) {
            // A worker that hands the slow part to another one and ends at once, as the dependency
            // check does with the fetch.
            outer = StartWorker([&] {
                inner = StartWorker([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(40));
                    ++finished;
                });
            });
        }
        if (seen.size() == 2) {
            outer.join();
            inner.join();
            outer = StartWorker([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
                ++finished;
            });
        }
        return true;
    });
    outer.join();
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 2}));
}

}  // namespace
}  // namespace eng
