#include "time/co.h"

#include "time/clock.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define RECESS_FRAMES_FROM_HEAP 1  // the sanitizer must see each frame's own life
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RECESS_FRAMES_FROM_HEAP 1
#endif
#endif

namespace eng {

namespace {
// Frames up to kLargest bytes, in classes kGrain bytes apart; kRefill frames of a class are carved
// from one allocation when its list runs dry. The room is kept for the program's life: the lists
// only ever hold as many frames as were once alive together.
constexpr std::size_t kGrain = 64, kLargest = 4096, kClasses = kLargest / kGrain, kRefill = 8;

struct FreeFrameLink {
    FreeFrameLink* next;
};

FreeFrameLink*& FreeList(std::size_t cls) {
    static thread_local FreeFrameLink* lists[kClasses] = {};
    return lists[cls];
}

std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGrain; }
}  // namespace

void* detail::AllocateFrame(std::size_t bytes) {
#ifndef RECESS_FRAMES_FROM_HEAP
    if (bytes <= kLargest) {
        const std::size_t cls = ClassOf(bytes);
        FreeFrameLink*& head = FreeList(cls);
        if (!head) {
            const std::size_t size = (cls + 1) * kGrain;
            char* block = static_cast<char*>(::operator new(size * kRefill));
            for (std::size_t i = 0; i < kRefill; ++i) head = new (block + i * size) FreeFrameLink{head};
        }
        FreeFrameLink* frame = head;
        head = frame->next;
        return frame;
    }
#endif
    return ::operator new(bytes);
}

void detail::FreeFrame(void* frame, std::size_t bytes) noexcept {
#ifndef RECESS_FRAMES_FROM_HEAP
    if (bytes <= kLargest) {
        FreeFrameLink*& head = FreeList(ClassOf(bytes));
        head = new (frame) FreeFrameLink{head};
        return;
    }
#endif
    ::operator delete(frame);
}

namespace {
bool TickHandle(Co::Handle h);

bool WaitOver(Co::promise_type& p) {
    const Clock& c = GameClock();
    switch (p.wait) {
    case WaitKind::None: return true;
    case WaitKind::GameTime: return c.FrameCount() > p.frame && c.Time() >= p.until - 1e-9;
    case WaitKind::RealTime: return c.FrameCount() > p.frame && c.RealTime() >= p.until - 1e-9;
    case WaitKind::Frame: return c.FrameCount() > p.frame;
    case WaitKind::EndOfFrame: return true;  // the sequencer holds these back until the frame ends
    case WaitKind::Until: return c.FrameCount() > p.frame && p.condition && p.condition();
    case WaitKind::Child: return !p.child || TickHandle(p.child);  // the nested one is driven by its parent
    }
    return true;
}

bool TickHandle(Co::Handle h) {
    if (!h || h.done()) return true;
    auto& p = h.promise();
    if (!WaitOver(p)) return false;
    p.wait = WaitKind::None;
    p.condition = nullptr;
    p.child = {};
    h.resume();
    return h.done();
}
}  // namespace

bool Co::Tick() { return TickHandle(h_); }

WaitKind Co::CurrentWait() const { return Done() ? WaitKind::None : h_.promise().wait; }

void WaitAwaiter::await_suspend(Co::Handle h) noexcept {
    auto& p = h.promise();
    const Clock& c = GameClock();
    p.wait = kind;
    p.frame = c.FrameCount();
    if (kind == WaitKind::GameTime) p.until = c.Time() + seconds;
    if (kind == WaitKind::RealTime) p.until = c.RealTime() + seconds;
    p.condition = std::move(condition);
}

WaitAwaiter Wait(float seconds) { return {WaitKind::GameTime, seconds, {}}; }
WaitAwaiter WaitReal(float seconds) { return {WaitKind::RealTime, seconds, {}}; }
WaitAwaiter NextFrame() { return {WaitKind::Frame, 0, {}}; }
WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
WaitAwaiter WaitUntil(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition)}; }
WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return {WaitKind::Until, 0, [c = std::move(condition)] { return !c(); }};
}

}  // namespace eng
