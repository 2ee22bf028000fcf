#pragma once
// Work kept off the frame. On the desktop it runs on a thread of its own; the page has a single
// thread (shared memory needs cross-origin isolation, which a plain static host does not give),
// so there the work runs to its end inside the call and the returned thread is not joinable.
// Work started here must finish on its own: nothing may wait on a worker to be told to stop.
#include <functional>
#include <thread>
#include <utility>

namespace eng {

inline std::thread StartWorker(std::function<void()> work) {
#ifdef __EMSCRIPTEN__
    work();
    return {};
#else
    return std::thread(std::move(work));
#endif
}

}  // namespace eng
