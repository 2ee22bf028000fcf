// The auto-player's cups and balls. It watches the cups on the screen as a person does: when a
// cup is lifted and the balls show under it, that is the cup it follows; through the shuffle it
// keeps its eye on that cup by where it moves on the screen, frame by frame. When the hint asks
// for a pick it taps the cup it followed. An absent-minded level loses track on the fast steps,
// where cups pass close at speed, and may end up following another cup. After a wrong pick and
// a revive it guesses among the cups still covered. It never reads which cup holds the balls.
#pragma once

#include <array>

#include "core/math.h"
#include "frame/autoplay.h"

namespace game {

// Following one cup among several by their screen positions: each frame the cup nearest to where
// the followed one should be by now. `confuse`, when set, is asked about every close pass of the
// followed cup and another at the speed given (pixels per second); true switches to the other.
class CupFollower {
public:
    static constexpr int kMost = 8;
    void Start(int index, const eng::Vec2* screen, int count);
    // The cups' screen positions this frame; returns the cup followed now.
    template <class Confuse>
    int Track(const eng::Vec2* screen, int count, float dt, float closeness, Confuse&& confuse);
    int Followed() const { return followed_; }
    bool Started() const { return followed_ >= 0; }

private:
    int followed_ = -1;
    eng::Vec2 at_, velocity_;
    std::array<bool, kMost> close_{};  // the followed cup and this one pass close now
};

template <class Confuse>
int CupFollower::Track(const eng::Vec2* screen, int count, float dt, float closeness, Confuse&& confuse) {
    if (followed_ < 0 || count <= 0) return followed_;
    eng::Vec2 predicted = at_ + velocity_ * dt;
    int best = 0;
    float bestD = 1e30f;
    for (int i = 0; i < count && i < kMost; ++i) {
        float d = (screen[i] - predicted).Length();
        if (d < bestD) bestD = d, best = i;
    }
    eng::Vec2 moved = screen[best] - at_;
    float speed = dt > 0 ? moved.Length() / dt : 0;
    const int seen = best;
    bool switched = false;
    for (int i = 0; i < count && i < kMost; ++i) {
        bool near = i != seen && (screen[i] - screen[seen]).Length() < closeness;
        bool entering = near && !close_[static_cast<size_t>(i)];
        close_[static_cast<size_t>(i)] = near;
        if (entering && confuse(speed)) {
            // The eye slips to the cup passing by; the one it left is the one beside it now.
            close_.fill(false);
            close_[static_cast<size_t>(seen)] = true;
            best = i;
            switched = true;
            break;
        }
    }
    // A switch is a jump of the eye, not of the cup: its speed starts afresh.
    velocity_ = switched || dt <= 0 ? eng::Vec2{} : (screen[best] - at_) / dt;
    followed_ = best;
    at_ = screen[best];
    return followed_;
}

void RegisterCupsTactic();

}  // namespace game
