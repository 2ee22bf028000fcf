// Sequences: a behaviour method that returns Co is a coroutine whose steps wait on game time,
// real time, frames, conditions or nested sequences. The first steps run inside the call that
// starts it; the Sequencer (time/sequencer.h) resumes it when its wait is over.
//
//   Co CoEnd(bool win) { co_await Wait(1.0f); ...; co_await NextFrame(); }
#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <utility>

#include "time/coro_shim.h"

namespace eng {

enum class WaitKind { None, GameTime, RealTime, Frame, EndOfFrame, Until, Child };

namespace detail {
// Sequence frames come from free lists by size, refilled several at a time: a sequence started
// on an event (a runner let go, a shot fired) reuses the room of one that ended, so a warm level
// starts them without touching the heap.
void* AllocateFrame(std::size_t bytes);
void FreeFrame(void* frame, std::size_t bytes) noexcept;
}  // namespace detail

class Co {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;      // game or real time at which the wait ends
        long frame = 0;        // frame count at which the wait started
        std::function<bool()> condition;
        coro::coroutine_handle<promise_type> child;

        static void* operator new(std::size_t bytes) { return detail::AllocateFrame(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept { detail::FreeFrame(frame, bytes); }

        Co get_return_object() { return Co(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_never initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Co() = default;
    explicit Co(Handle h) : h_(h) {}
    Co(Co&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Co& operator=(Co&& o) noexcept {
        if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Co(const Co&) = delete;
    Co& operator=(const Co&) = delete;
    ~Co() { Reset(); }

    bool Done() const { return !h_ || h_.done(); }
    // Resumes the sequence if its wait is over; returns true once it has finished.
    bool Tick();
    WaitKind CurrentWait() const;

    // Awaiting a nested sequence waits until it has finished.
    bool await_ready() const noexcept { return Done(); }
    void await_suspend(Handle parent) noexcept {
        parent.promise().wait = WaitKind::Child;
        parent.promise().child = h_;
    }
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

struct WaitAwaiter {
    WaitKind kind;
    float seconds;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Co::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Game-time seconds (frozen while the time scale is 0). A wait of 0 still takes one frame.
WaitAwaiter Wait(float seconds);
// Real seconds, unaffected by the time scale.
WaitAwaiter WaitReal(float seconds);
WaitAwaiter NextFrame();
// Resumes at the end of the current frame, after every update, tween and sequence.
WaitAwaiter EndOfFrame();
// Checked once per frame, from the next frame on.
WaitAwaiter WaitUntil(std::function<bool()> condition);
WaitAwaiter WaitWhile(std::function<bool()> condition);

}  // namespace eng
