// Ready-made tweens of Transform position, rotation and scale. The target of each is the
// Transform's Object, so KillTarget(object->GetId()) stops them all and a destroyed object's
// tweens end without touching it. Every call returns a handle for options (ease, delay...).
#pragma once
#include <cstdint>

#include "core/math.h"
#include "core/object.h"
#include "tween/tweens.h"

namespace eng {

enum class TweenAxis : uint8_t { X, Y, Z };
// Self turns about the object's own axis (a wheel on its axle); Parent about the parent's.
enum class RotateSpace : uint8_t { Self, Parent };

TweenHandle TweenPosition(Transform& t, Vec3 to, float duration, Tweens& tweens = TweenEngine());
// One world axis only; the other two stay free for other tweens or code.
TweenHandle TweenPositionAxis(Transform& t, TweenAxis axis, float to, float duration,
                              Tweens& tweens = TweenEngine());
TweenHandle TweenLocalPosition(Transform& t, Vec3 to, float duration, Tweens& tweens = TweenEngine());
TweenHandle TweenLocalPositionAxis(Transform& t, TweenAxis axis, float to, float duration,
                                   Tweens& tweens = TweenEngine());
// Euler angles in degrees, tweened as numbers from the current LocalEuler: 0 to 270 turns the
// long way, through 135, never the shortest path.
TweenHandle TweenLocalEuler(Transform& t, Vec3 toDegrees, float duration, Tweens& tweens = TweenEngine());
// Turns by `degrees` (any amount: 180, 1080, negative) about `axis`. The angle is tweened as a
// number and each frame's change is applied to the rotation then current, so it adds to whatever
// else turns the object. Speed-based: degrees per second.
TweenHandle TweenRotateBy(Transform& t, Vec3 axis, float degrees, float duration,
                          RotateSpace space = RotateSpace::Self, Tweens& tweens = TweenEngine());
TweenHandle TweenLocalScale(Transform& t, Vec3 to, float duration, Tweens& tweens = TweenEngine());
// World position along the path (see Tweens::TweenPath).
TweenHandle TweenPath(Transform& t, const Bezier& path, float duration, Tweens& tweens = TweenEngine());

}  // namespace eng
