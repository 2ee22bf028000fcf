#include "tween/tweens.h"

#include <cmath>

#include "core/log.h"

namespace eng {
namespace {
uint32_t NextGen(uint32_t gen) { return gen + 1 == 0 ? 1 : gen + 1; }
}  // namespace

Tweens& TweenEngine() {
    static Tweens engine;
    return engine;
}

void Tweens::Init(int capacity) {
    if (updating_) {
        Log::Error("Tweens::Init called from a tween callback; ignored");
        return;
    }
    if (capacity < 0) capacity = 0;
    // Old slots go first so their captured state is destroyed before the new pool exists.
    slots_.reset();
    extras_.reset();
    capacity_ = capacity;
    slots_ = std::make_unique<Slot[]>(static_cast<size_t>(capacity));
    extras_ = std::make_unique<Extra[]>(static_cast<size_t>(capacity));
    free_.clear();
    free_.reserve(static_cast<size_t>(capacity));
    // Popped from the back, so the first tweens take the first slots.
    for (int i = capacity - 1; i >= 0; --i) free_.push_back(static_cast<uint32_t>(i));
    active_.clear();
    // Slots freed during an Update leave holes until its end, so a frame of completions that each
    // start a new tween can need up to twice the capacity before the list is compacted.
    active_.reserve(static_cast<size_t>(capacity) * 2);
    live_ = 0;
    dropped_ = 0;
    busy_ = kNone;
    holes_ = false;
}

int Tweens::Allocate(Id target, int lanes, const float* to, float duration) {
    if (free_.empty()) {
        ++dropped_;
        // Once per doubling: a game stuck at the limit must not flood the log every frame.
        if ((dropped_ & (dropped_ - 1)) == 0)
            Log::Error("tween pool full (%d live, capacity %d): tween not played (%d dropped so far)", live_,
                       capacity_, dropped_);
        return -1;
    }
    uint32_t i = free_.back();
    free_.pop_back();
    Slot& s = slots_[i];
    s.state = kWaiting;
    s.ease = kDefaultEase;
    s.lanes = static_cast<uint8_t>(lanes);
    s.flags = 0;
    s.target = target;
    s.elapsed = 0;
    s.duration = duration;
    s.delay = 0;
    for (int c = 0; c < 4; ++c) {
        s.from[c] = 0;
        s.to[c] = to[c];
    }
    extras_[i].curve = nullptr;
    extras_[i].activePos = static_cast<uint32_t>(active_.size());
    active_.push_back(i);
    ++live_;
    return static_cast<int>(i);
}

Tweens::Slot* Tweens::Find(TweenId id) {
    if (id.index >= static_cast<uint32_t>(capacity_)) return nullptr;
    Slot& s = slots_[id.index];
    return (s.gen == id.gen && (s.state == kWaiting || s.state == kRunning)) ? &s : nullptr;
}

bool Tweens::IsActive(TweenId id) const { return const_cast<Tweens*>(this)->Find(id) != nullptr; }

bool Tweens::Kill(TweenId id) {
    if (!Find(id)) return false;
    Retire(id.index);
    return true;
}

int Tweens::KillTarget(Id target) {
    int n = 0;
    // Backwards, because a kill outside Update moves the last entry into the freed place.
    for (size_t k = active_.size(); k-- > 0;) {
        if (k >= active_.size()) continue;
        uint32_t i = active_[k];
        if (i == kNone) continue;
        Slot& s = slots_[i];
        if (s.target == target && (s.state == kWaiting || s.state == kRunning)) {
            Retire(i);
            ++n;
        }
    }
    return n;
}

void Tweens::KillAll() {
    for (size_t k = active_.size(); k-- > 0;) {
        if (k >= active_.size()) continue;
        uint32_t i = active_[k];
        if (i != kNone && (slots_[i].state == kWaiting || slots_[i].state == kRunning)) Retire(i);
    }
}

// The id dies at once; the slot itself waits while its own setter or getter is still running.
void Tweens::Retire(uint32_t i) {
    Slot& s = slots_[i];
    s.state = kDead;
    s.gen = NextGen(s.gen);
    --live_;
    if (i != busy_) Release(i);
}

void Tweens::Release(uint32_t i) {
    Slot& s = slots_[i];
    Extra& x = extras_[i];
    s.set.Reset();
    x.get.Reset();
    x.onComplete.Reset();
    x.onUpdate.Reset();
    s.state = kFree;
    uint32_t pos = x.activePos;
    if (updating_) {
        // Update walks the list by position, so nothing may move until it is done.
        active_[pos] = kNone;
        holes_ = true;
    } else {
        uint32_t last = active_.back();
        active_[pos] = last;
        extras_[last].activePos = pos;
        active_.pop_back();
    }
    free_.push_back(i);
}

// Kept out of the per-frame path: it runs once per tween.
[[gnu::noinline]] void Tweens::Begin(uint32_t i) {
    Slot& s = slots_[i];
    Extra& x = extras_[i];
    s.state = kRunning;
    float cur[4] = {};
    float distance = 0;
    busy_ = i;
    if (s.flags & kPath) {
        if (s.flags & kRelative) {
            x.get(cur);
            x.path = x.path.Offset({cur[0], cur[1], cur[2]});
        }
        x.arc.Build(x.path);
        distance = x.arc.Total();
    } else {
        x.get(cur);
        float sq = 0;
        for (int c = 0; c < s.lanes; ++c) {
            s.from[c] = cur[c];
            if (s.flags & kRelative) s.to[c] += cur[c];
            float d = s.to[c] - s.from[c];
            sq += d * d;
        }
        distance = std::sqrt(sq);
    }
    busy_ = kNone;
    if (s.flags & kSpeedBased) s.duration = s.duration > 0 ? distance / s.duration : 0;
}

// Inlined into Update's loop: with 2000 tweens a frame the call itself was a sixth of the cost.
[[gnu::always_inline]] inline void Tweens::Step(uint32_t i, float scaledDt, float realDt) {
    Slot& s = slots_[i];
    if (s.target && !IsAlive(s.target)) {
        Retire(i);
        return;
    }
    float dt = (s.flags & kRealTime) ? realDt : scaledDt;
    if (s.state == kWaiting) {
        s.delay -= dt;
        if (s.delay > 0) return;
        // Time left over after the delay runs the tween, so a delayed tween is not a frame late.
        dt = -s.delay;
        s.delay = 0;
        Begin(i);
        if (s.state == kDead) {
            Release(i);
            return;
        }
    }

    bool finished = false;
    float t;
    s.elapsed += dt;
    if (s.duration <= 0) {
        t = 1;
        finished = !(s.flags & kYoyo);
    } else if (s.flags & kYoyo) {
        if (s.elapsed >= s.duration) {
            float legs = std::floor(s.elapsed / s.duration);
            s.elapsed = std::fmax(0.0f, s.elapsed - legs * s.duration);
            if (std::fmod(legs, 2.0f) != 0) s.flags ^= kBackward;
        }
        t = s.elapsed / s.duration;
        if (s.flags & kBackward) t = 1.0f - t;
    } else if (s.elapsed >= s.duration) {
        s.elapsed = s.duration;
        t = 1;
        finished = true;
    } else {
        t = s.elapsed / s.duration;
    }

    float e = s.ease == Ease::Curve ? extras_[i].curve->Evaluate(t) : EaseValue(s.ease, t);
    float v[4];
    if (s.flags & kPath) {
        Extra& x = extras_[i];
        Vec3 p = x.path.At(x.arc.ParamAt(x.path, e));
        v[0] = p.x;
        v[1] = p.y;
        v[2] = p.z;
        v[3] = 0;
    } else {
        // This form lands exactly on both ends, so a finished tween holds its goal to the bit.
        for (int c = 0; c < 4; ++c) v[c] = s.from[c] * (1.0f - e) + s.to[c] * e;
    }
    busy_ = i;
    s.set(v);
    if ((s.flags & kHasOnUpdate) && s.state != kDead) extras_[i].onUpdate();
    busy_ = kNone;
    if (s.state == kDead) {  // killed by its own setter or OnUpdate: no completion
        Release(i);
        return;
    }
    if (finished) Finish(i);
}

[[gnu::noinline]] void Tweens::Finish(uint32_t i) {
    // The callback is moved out so the slot is free (and reusable) while it runs.
    Callback done = std::move(extras_[i].onComplete);
    Retire(i);
    if (done) done();
}

void Tweens::Update(float scaledDt, float realDt) {
    if (updating_) {
        Log::Error("Tweens::Update called from a tween callback; ignored");
        return;
    }
    scaledDt = scaledDt > 0 ? scaledDt : 0;
    realDt = realDt > 0 ? realDt : 0;
    updating_ = true;
    // Tweens created by callbacks during this pass are appended and first move next frame.
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k) {
        uint32_t i = active_[k];
        if (i != kNone) Step(i, scaledDt, realDt);
    }
    updating_ = false;
    if (holes_) {
        size_t w = 0;
        for (size_t k = 0; k < active_.size(); ++k) {
            uint32_t i = active_[k];
            if (i == kNone) continue;
            extras_[i].activePos = static_cast<uint32_t>(w);
            active_[w++] = i;
        }
        active_.resize(w);
        holes_ = false;
    }
}

bool TweenHandle::IsActive() const { return owner_ && owner_->IsActive(id_); }

void TweenHandle::Kill() {
    if (owner_) owner_->Kill(id_);
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (Tweens::Slot* s = owner_ ? owner_->Find(id_) : nullptr) {
        s->ease = ease == Ease::Curve ? Ease::Linear : ease;  // a curve comes only with its own overload
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(const EaseCurve& curve) {
    if (Tweens::Slot* s = owner_ ? owner_->Find(id_) : nullptr) {
        s->ease = Ease::Curve;
        owner_->extras_[id_.index].curve = &curve;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (Tweens::Slot* s = owner_ ? owner_->Find(id_) : nullptr)
        if (s->state == Tweens::kWaiting) s->delay = seconds > 0 ? seconds : 0;
    return *this;
}

namespace {
template <class SlotT, class FlagT>
void SetFlag(SlotT* s, FlagT flag, bool on) {
    if (!s) return;
    if (on)
        s->flags = static_cast<uint8_t>(s->flags | flag);
    else
        s->flags = static_cast<uint8_t>(s->flags & ~flag);
}
}  // namespace

TweenHandle& TweenHandle::SetRealTime(bool on) {
    SetFlag(owner_ ? owner_->Find(id_) : nullptr, Tweens::kRealTime, on);
    return *this;
}

TweenHandle& TweenHandle::SetLoopsYoyo() {
    SetFlag(owner_ ? owner_->Find(id_) : nullptr, Tweens::kYoyo, true);
    return *this;
}

TweenHandle& TweenHandle::SetSpeedBased(bool on) {
    Tweens::Slot* s = owner_ ? owner_->Find(id_) : nullptr;
    if (s && s->state == Tweens::kWaiting) SetFlag(s, Tweens::kSpeedBased, on);
    return *this;
}

TweenHandle& TweenHandle::SetRelative(bool on) {
    Tweens::Slot* s = owner_ ? owner_->Find(id_) : nullptr;
    if (s && s->state == Tweens::kWaiting) SetFlag(s, Tweens::kRelative, on);
    return *this;
}

}  // namespace eng
