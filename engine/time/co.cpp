#include "time/co.h"

#include "time/clock.h"

namespace eng {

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
