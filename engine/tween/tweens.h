// Value animation for the whole game: a tween moves a float, Vec2, Vec3, Color or a point on a
// Bezier path from its current value to a goal, writing it through a setter once per frame.
// Tweens live in a fixed pool sized by Init; creating, updating and killing them never allocates.
// When the pool is full the creating call logs an error (thinned to each doubling of the dropped
// count, so a stuck game does not flood the log) and returns an invalid handle: its id tests
// false, its options do nothing and the tween is not played.
#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/id.h"
#include "core/math.h"
#include "tween/bezier.h"
#include "tween/ease.h"
#include "core/inline_function.h"

namespace eng {

// Generational: once its tween ends, an id stays dead even after the slot is reused.
struct TweenId {
    uint32_t index = 0;
    uint32_t gen = 0;  // 0 = no tween
    constexpr bool operator==(const TweenId&) const = default;
    constexpr explicit operator bool() const { return gen != 0; }
};

class Tweens;

// Returned by the creating call to set options in the same statement. Options are read when the
// tween starts (its first update after the delay), so set them right away; on an invalid or ended
// tween they do nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(Tweens* owner, TweenId id) : owner_(owner), id_(id) {}
    TweenId GetId() const { return id_; }
    operator TweenId() const { return id_; }
    bool IsActive() const;
    void Kill();

    TweenHandle& SetEase(Ease ease);
    // The curve is not copied: it must outlive the tween (keep curves in settings or statics).
    TweenHandle& SetEase(const EaseCurve& curve);
    TweenHandle& SetEase(const EaseCurve&&) = delete;
    TweenHandle& SetDelay(float seconds);
    // Runs on real time, so pausing (time scale 0) does not stop it: pause menus, UI.
    TweenHandle& SetRealTime(bool on = true);
    // Back and forth for ever, played in reverse on the way back; it never completes.
    TweenHandle& SetLoopsYoyo();
    // The duration argument is a speed in units (or degrees) per second; the duration becomes
    // distance / speed once the start value is known.
    TweenHandle& SetSpeedBased(bool on = true);
    // The goal is an offset from the start value (for a path: every point is).
    TweenHandle& SetRelative(bool on = true);
    // Runs after the final value is written; it may create or kill tweens. Kills never run it.
    template <class F>
    TweenHandle& OnComplete(F&& fn);
    // Runs after each value write.
    template <class F>
    TweenHandle& OnUpdate(F&& fn);

private:
    Tweens* owner_ = nullptr;
    TweenId id_;
};

class Tweens {
public:
    using Setter = InlineFunction<void(const float*)>;
    using Getter = InlineFunction<void(float*)>;
    using Callback = InlineFunction<void()>;

    Tweens() = default;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Allocates room for `capacity` live tweens (the game uses 2000) and drops any running ones.
    void Init(int capacity);
    // Once per frame: game tweens advance by scaledDt, real-time ones by realDt (seconds).
    void Update(float scaledDt, float realDt);

    int ActiveCount() const { return live_; }
    int Capacity() const { return capacity_; }
    // Tweens refused because the pool was full, since Init.
    int DroppedCount() const { return dropped_; }

    bool IsActive(TweenId id) const;
    // Ends the tween where its value stands, without completion. False when already ended.
    bool Kill(TweenId id);
    // Kills every tween whose target is `target`; returns how many.
    int KillTarget(Id target);
    void KillAll();

    // `target` is the object the value belongs to: once it is destroyed the tween ends silently,
    // touching nothing. Id{} means it belongs to no object and never ends that way.
    // Getters return the value type, setters take it; both run only while the target lives.
    template <class Get, class Set>
    TweenHandle TweenFloat(Id target, Get&& get, Set&& set, float to, float duration);
    template <class Get, class Set>
    TweenHandle TweenVec2(Id target, Get&& get, Set&& set, Vec2 to, float duration);
    template <class Get, class Set>
    TweenHandle TweenVec3(Id target, Get&& get, Set&& set, Vec3 to, float duration);
    template <class Get, class Set>
    TweenHandle TweenColor(Id target, Get&& get, Set&& set, Color to, float duration);
    // Moves along `path` at an even speed, the ease applied to the distance travelled. The
    // getter is read only for a relative path. The path is clamped at its ends, so overshooting
    // eases (OutBack) hold at the end rather than leave the curve.
    template <class Get, class Set>
    TweenHandle TweenPath(Id target, Get&& get, Set&& set, const Bezier& path, float duration);

private:
    friend class TweenHandle;
    enum State : uint8_t { kFree, kWaiting, kRunning, kDead };
    enum Flag : uint8_t {
        kRealTime = 1, kYoyo = 2, kSpeedBased = 4, kRelative = 8, kBackward = 16, kPath = 32, kHasOnUpdate = 64,
    };
    static constexpr uint32_t kNone = 0xffffffffu;

    // Read every frame, so kept apart from the rarely touched parts: two cache lines exactly.
    struct alignas(64) Slot {
        uint32_t gen = 1;
        State state = kFree;
        Ease ease = kDefaultEase;
        uint8_t lanes = 0;
        uint8_t flags = 0;
        Id target;
        float elapsed = 0;
        float duration = 0;  // before the start of a speed-based tween: the speed
        float delay = 0;
        float from[4] = {};
        float to[4] = {};
        Setter set;
    };
    static_assert(sizeof(Slot) == 128, "keep the per-frame part of a tween at two cache lines");
    struct Extra {
        const EaseCurve* curve = nullptr;
        Getter get;
        Callback onComplete;
        Callback onUpdate;
        uint32_t activePos = 0;
        Bezier path;
        ArcLengthTable arc;
    };

    template <class Get, class Set, class T>
    TweenHandle Create(Id target, Get&& get, Set&& set, T to, float duration);
    int Allocate(Id target, int lanes, const float* to, float duration);
    TweenHandle HandleOf(int index) { return {this, {static_cast<uint32_t>(index), slots_[index].gen}}; }
    Slot* Find(TweenId id);
    void Step(uint32_t index, float scaledDt, float realDt);
    void Begin(uint32_t index);
    void Finish(uint32_t index);
    void Retire(uint32_t index);
    void Release(uint32_t index);

    std::unique_ptr<Slot[]> slots_;
    std::unique_ptr<Extra[]> extras_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;  // slot indices in update order; kNone marks a hole during Update
    int capacity_ = 0;
    int live_ = 0;
    int dropped_ = 0;
    uint32_t busy_ = kNone;  // slot whose setter or getter is running; its release waits for it
    bool updating_ = false;
    bool holes_ = false;
};

// The game's tween engine; the loop calls Init at start and Update each frame.
Tweens& TweenEngine();

// ---- value packing: every tween works on up to four float lanes ----
namespace tween_detail {
inline void Pack(float v, float* o) { o[0] = v; }
inline void Pack(Vec2 v, float* o) { o[0] = v.x; o[1] = v.y; }
inline void Pack(Vec3 v, float* o) { o[0] = v.x; o[1] = v.y; o[2] = v.z; }
inline void Pack(Color v, float* o) { o[0] = v.r; o[1] = v.g; o[2] = v.b; o[3] = v.a; }
template <class T> T Unpack(const float* v);
template <> inline float Unpack<float>(const float* v) { return v[0]; }
template <> inline Vec2 Unpack<Vec2>(const float* v) { return {v[0], v[1]}; }
template <> inline Vec3 Unpack<Vec3>(const float* v) { return {v[0], v[1], v[2]}; }
template <> inline Color Unpack<Color>(const float* v) { return {v[0], v[1], v[2], v[3]}; }
template <class T> constexpr int kLanes = sizeof(T) / sizeof(float);
}  // namespace tween_detail

template <class Get, class Set, class T>
TweenHandle Tweens::Create(Id target, Get&& get, Set&& set, T to, float duration) {
    static_assert(std::is_invocable_r_v<T, std::decay_t<Get>&>, "getter must return the tweened type");
    static_assert(std::is_invocable_v<std::decay_t<Set>&, T>, "setter must take the tweened type");
    float lanes[4] = {};
    tween_detail::Pack(to, lanes);
    int i = Allocate(target, tween_detail::kLanes<T>, lanes, duration);
    if (i < 0) return {};
    extras_[i].get.Emplace([g = std::forward<Get>(get)](float* out) mutable { tween_detail::Pack(static_cast<T>(g()), out); });
    slots_[i].set.Emplace([s = std::forward<Set>(set)](const float* v) mutable { s(tween_detail::Unpack<T>(v)); });
    return HandleOf(i);
}

template <class Get, class Set>
TweenHandle Tweens::TweenFloat(Id target, Get&& get, Set&& set, float to, float duration) {
    return Create(target, std::forward<Get>(get), std::forward<Set>(set), to, duration);
}
template <class Get, class Set>
TweenHandle Tweens::TweenVec2(Id target, Get&& get, Set&& set, Vec2 to, float duration) {
    return Create(target, std::forward<Get>(get), std::forward<Set>(set), to, duration);
}
template <class Get, class Set>
TweenHandle Tweens::TweenVec3(Id target, Get&& get, Set&& set, Vec3 to, float duration) {
    return Create(target, std::forward<Get>(get), std::forward<Set>(set), to, duration);
}
template <class Get, class Set>
TweenHandle Tweens::TweenColor(Id target, Get&& get, Set&& set, Color to, float duration) {
    return Create(target, std::forward<Get>(get), std::forward<Set>(set), to, duration);
}

template <class Get, class Set>
TweenHandle Tweens::TweenPath(Id target, Get&& get, Set&& set, const Bezier& path, float duration) {
    TweenHandle h = Create(target, std::forward<Get>(get), std::forward<Set>(set), Vec3{}, duration);
    if (Slot* s = Find(h.GetId())) {
        s->flags |= kPath;
        extras_[h.GetId().index].path = path;
    }
    return h;
}

template <class F>
TweenHandle& TweenHandle::OnComplete(F&& fn) {
    if (owner_ && owner_->Find(id_)) owner_->extras_[id_.index].onComplete.Emplace(std::forward<F>(fn));
    return *this;
}

template <class F>
TweenHandle& TweenHandle::OnUpdate(F&& fn) {
    if (Tweens::Slot* s = owner_ ? owner_->Find(id_) : nullptr) {
        owner_->extras_[id_.index].onUpdate.Emplace(std::forward<F>(fn));
        s->flags |= Tweens::kHasOnUpdate;
    }
    return *this;
}

}  // namespace eng
