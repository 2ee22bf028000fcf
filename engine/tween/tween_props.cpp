/*
 * Each function wraps one Transform property in a getter and a setter and hands them to the tween
 * engine, with the id of the Transform's Object as target. The getter is read when the tween
 * begins, after any delay, and the setter is called on each step after that. The lambdas hold a
 * raw Transform pointer, so they depend on the engine checking that the target is alive before it
 * runs them.
 */
#include "tween/tween_props.h"

#include <cmath>

namespace eng {
namespace {

Id TargetOf(const Transform& t) { return t.GetObject()->GetId(); }

// Returns a reference into v, so the same helper serves for reading an axis and for writing it.
float& Lane(Vec3& v, TweenAxis a) { return a == TweenAxis::X ? v.x : (a == TweenAxis::Y ? v.y : v.z); }

// Many small turns multiplied up drift off unit length; renormalising each one keeps a spin
// that runs for minutes a pure rotation.
Quat Normalized(Quat q) {
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A length near zero cannot be divided by, so a default Quat takes its place.
    return n > 1e-8f ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : Quat{};
}

}  // namespace

TweenHandle TweenPosition(Transform& t, Vec3 to, float duration, Tweens& tweens) {
    Transform* tr = &t;
    return tweens.TweenVec3(
        TargetOf(t), [tr] { return tr->Position(); }, [tr](Vec3 p) { tr->SetPosition(p); }, to, duration);
}

TweenHandle TweenPositionAxis(Transform& t, TweenAxis axis, float to, float duration, Tweens& tweens) {
    Transform* tr = &t;
    return tweens.TweenFloat(
        TargetOf(t), [tr, axis] { Vec3 p = tr->Position(); return Lane(p, axis); },
        [tr, axis](float v) {
            // The position is read afresh on each step, so an X tween and a Y tween on one object
            // combine instead of overwriting each other.
            Vec3 p = tr->Position();
            Lane(p, axis) = v;
            tr->SetPosition(p);
        },
        to, duration);
}

TweenHandle TweenLocalPosition(Transform& t, Vec3 to, float duration, Tweens& tweens) {
    Transform* tr = &t;
    return tweens.TweenVec3(
        TargetOf(t), [tr] { return tr->LocalPosition(); }, [tr](Vec3 p) { tr->SetLocalPosition(p); }, to,
        duration);
}

TweenHandle TweenLocalPositionAxis(Transform& t, TweenAxis axis, float to, float duration, Tweens& tweens) {
    Transform* tr = &t;
    return tweens.TweenFloat(
        TargetOf(t), [tr, axis] { Vec3 p = tr->LocalPosition(); return Lane(p, axis); },
        [tr, axis](float v) {
            Vec3 p = tr->LocalPosition();
            Lane(p, axis) = v;
            tr->SetLocalPosition(p);
        },
        to, duration);
}

TweenHandle TweenLocalEuler(Transform& t, Vec3 toDegrees, float duration, Tweens& tweens) {
    Transform* tr = &t;
    return tweens.TweenVec3(
        TargetOf(t), [tr] { return tr->LocalEuler(); }, [tr](Vec3 e) { tr->SetLocalEuler(e); }, toDegrees,
        duration);
}

TweenHandle TweenRotateBy(Transform& t, Vec3 axis, float degrees, float duration, RotateSpace space,
                          Tweens& tweens) {
    Transform* tr = &t;
    Vec3 n = axis.Normalized();
    // The tweened number is the angle turned so far, from 0 to degrees, not the object's
    // orientation.
    return tweens.TweenFloat(
        TargetOf(t), [] { return 0.0f; },
        [tr, n, space, applied = 0.0f](float angle) mutable {
            // Only the change since the last call is turned: if angle goes from 30 to 45, this
            // step is 15 degrees. When the angle falls, as on a yoyo's way back, the step is
            // negative and undoes the turn.
            Quat step = Quat::AngleAxis(angle - applied, n);
            applied = angle;
            Quat q = tr->LocalRotation();
            tr->SetLocalRotation(Normalized(space == RotateSpace::Self ? q * step : step * q));
        },
        degrees, duration);
}

TweenHandle TweenLocalScale(Transform& t, Vec3 to, float duration, Tweens& tweens) {
    Transform* tr = &t;
    return tweens.TweenVec3(
        TargetOf(t), [tr] { return tr->LocalScale(); }, [tr](Vec3 s) { tr->SetLocalScale(s); }, to, duration);
}

// The getter matters only for a relative tween, where Begin shifts the whole path by the current
// position. Otherwise the object jumps to the path on the first step, wherever it stood.
TweenHandle TweenPath(Transform& t, const Bezier& path, float duration, Tweens& tweens) {
    Transform* tr = &t;
    return tweens.TweenPath(
        TargetOf(t), [tr] { return tr->Position(); }, [tr](Vec3 p) { tr->SetPosition(p); }, path, duration);
}

}  // namespace eng
