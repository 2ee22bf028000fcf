#pragma once
// Work kept off the frame. On the desktop it runs on a thread of its own; the page has a single
// thread (shared memory needs cross-origin isolation, which a plain static host does not give),
// so there the work runs to its end inside the call and the returned thread is not joinable.
// Work started here must finish on its own: nothing may wait on a worker to be told to stop.
//
// Every worker is counted while it runs, so a host that must repeat a seeded run can wait at a
// frame boundary until all of them (and any they started) are done: what they bring is then
// taken in on the same frame however the threads were scheduled.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace eng {

namespace detail {
struct RunningWorkers {
    std::mutex mutex;
    std::condition_variable idle;
    int count = 0;
};
inline RunningWorkers& Workers() {
    static RunningWorkers w;
    return w;
}
}  // namespace detail

inline std::thread StartWorker(std::function<void()> work) {
#ifdef __EMSCRIPTEN__
    work();
    return {};
#else
    detail::RunningWorkers& w = detail::Workers();
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        ++w.count;
    }
    auto finished = [&w] {
        std::lock_guard<std::mutex> lock(w.mutex);
        if (--w.count == 0) w.idle.notify_all();
    };
    try {
        return std::thread([finished, work = std::move(work)] {
            // Counted down even if the work throws, or a waiting host would never wake.
            struct Done {
                decltype(finished) f;
                ~Done() { f(); }
            } done{finished};
            work();
        });
    } catch (...) {
        finished();
        throw;
    }
#endif
}

// Blocks until no worker is running. Work that starts another worker counts until that one ends
// too, so a chain (a check that starts a fetch) is waited for as a whole.
inline void WaitForWorkers() {
    detail::RunningWorkers& w = detail::Workers();
    std::unique_lock<std::mutex> lock(w.mutex);
    w.idle.wait(lock, [&w] { return w.count == 0; });
}

}  // namespace eng
