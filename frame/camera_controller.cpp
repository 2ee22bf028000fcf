/*
 * Moves the camera rig, either by following a target in fixed steps or by tweens to a place, and
 * fits a preview model into a rectangle of the screen. The controller moves its own transform as
 * the rig and hands following to a separate follow script, which it steers through its target,
 * axis and offset. Shaking works on the camera's local position instead, so it does not write to
 * the rig. In the moves that take a duration and a callback, a duration of zero jumps at once and
 * does not call back.
 */
#include "frame/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "tween/tween_props.h"

namespace game {

void TransformFollow::Serialize(eng::Archive& a) {
    a("FollowAxis", FollowAxis);
    a("Target", Target);
    a("Stickiness", Stickiness);
    a("Offset", Offset);
}

void TransformFollow::FixedUpdate() {
    if (!Target) return;
    eng::Transform& t = GetTransform();
    // The clamp keeps a following axis from overshooting. With 0.1, a gap of 10 shrinks to 9 and
    // then to 8.1; with 1 it closes in a single step. The All case ignores this value and snaps to
    // the goal.
    float k = std::clamp(Stickiness, 0.0f, 1.0f);
    eng::Vec3 p = t.Position(), goal = Target->GetTransform().Position();
    // A following axis closes the fraction k of its gap per step; any other drifts by k x offset.
    auto follow = [&](float pc, float tc, float oc) { return pc + k * (tc + oc - pc); };
    auto drift = [&](float pc, float oc) { return pc + k * oc; };
    eng::Vec3 n = p;
    switch (FollowAxis) {
    case Vector3Axis::All: n = goal + Offset; break;
    case Vector3Axis::X:
    case Vector3Axis::YZ:
        n = {follow(p.x, goal.x, Offset.x), drift(p.y, Offset.y), drift(p.z, Offset.z)};
        break;
    case Vector3Axis::Y: n = {drift(p.x, Offset.x), follow(p.y, goal.y, Offset.y), drift(p.z, Offset.z)}; break;
    case Vector3Axis::Z:
        // This clears the stored offset itself, not a copy, so the zeros remain if the axis is
        // changed later.
        Offset.x = Offset.y = 0;
        n = {p.x, p.y, follow(p.z, goal.z, Offset.z)};
        break;
    case Vector3Axis::XY:
        n = {follow(p.x, goal.x, Offset.x), follow(p.y, goal.y, Offset.y), drift(p.z, Offset.z)};
        break;
    case Vector3Axis::XZ:
        Offset.y = 0;
        n = {follow(p.x, goal.x, Offset.x), p.y, follow(p.z, goal.z, Offset.z)};
        break;
    }
    t.SetPosition(n);
}

void CameraController::Serialize(eng::Archive& a) {
    a("GameCamera", GameCamera);
    a("UICamera", UICamera);
    a("Tail", Tail);
    a("followScript", followScript);
}

// A null target stops the following and leaves the last offset in place.
void CameraController::FollowTarget(eng::Transform* target, bool centerTarget) {
    eng::Transform& rig = GetTransform();
    if (centerTarget && target) {
        eng::Vec3 p = rig.Position();
        rig.SetPosition({target->Position().x, p.y, p.z});
    }
    if (!followScript) return;
    followScript->Target = target ? target->GetObject() : nullptr;
    // Taken after the optional centring, so target plus offset equals the rig's present position
    // and following starts without a jump. After centring, the offset's x is 0.
    if (target) followScript->Offset = rig.Position() - target->Position();
}

void CameraController::SetFollowOffset(eng::Vec3 v, float duration) {
    if (!followScript) return;
    if (duration <= 0) {
        followScript->Offset = v;
        return;
    }
    // The helper object is made once and reused. Its position only carries the offset's three
    // numbers, so that a position tween can animate them.
    if (!followScriptObject) followScriptObject = GetObject()->GetWorld().CreateObject("FollowOffset");
    eng::Transform& helper = followScriptObject->GetTransform();
    // The helper starts from the offset now in use, so a change made halfway through an earlier
    // one continues from there.
    helper.SetPosition(followScript->Offset);
    eng::TweenEngine().KillTarget(followScriptObject->GetId());
    TransformFollow* follow = followScript.Get();
    // The callback holds a plain pointer and a reference, so the follow script and the helper must
    // outlive the tween.
    eng::TweenPosition(helper, v, duration).OnUpdate([follow, &helper] { follow->Offset = helper.Position(); });
}

void CameraController::SetFollowAxis(Vector3Axis axis) {
    if (followScript) followScript->FollowAxis = axis;
}

// The goal is read once, at the call; a placeholder that moves afterwards is not chased. The place
// is taken in world space, the angles in local space.
void CameraController::MoveAndRotateTo(eng::Transform* placeholder, float duration, float delay,
                                       std::function<void()> callback, bool onlyRotate) {
    if (!placeholder) return;
    eng::Transform& rig = GetTransform();
    if (duration == 0) {
        // A jump takes both the place and the angles, and has no completion to report.
        rig.SetPosition(placeholder->Position());
        rig.SetLocalEuler(placeholder->LocalEuler());
        return;
    }
    eng::TweenEngine().KillTarget(GetObject()->GetId());
    if (!onlyRotate) eng::TweenPosition(rig, placeholder->Position(), duration).SetDelay(delay).SetEase(eng::Ease::OutQuad);
    // The callback hangs on the rotation because that tween runs in both modes, while the position
    // tween is left out when onlyRotate is set.
    eng::TweenLocalEuler(rig, placeholder->LocalEuler(), duration)
        .SetDelay(delay)
        .SetEase(eng::Ease::OutQuad)
        .OnComplete([cb = std::move(callback)] { if (cb) cb(); });
}

// A jump sets all three coordinates whatever the axis. A timed move handles only X and XZ, leaves
// the height alone, and for any other axis returns without calling back.
void CameraController::CenterOnTarget(eng::Transform* target, Vector3Axis axis, eng::Vec3 offset, float duration,
                                      float delay, std::function<void()> callback) {
    if (!target) return;
    eng::Transform& rig = GetTransform();
    eng::Vec3 goal = target->Position() + offset;
    if (duration == 0) {
        rig.SetPosition(goal);
        return;
    }
    if (axis != Vector3Axis::XZ && axis != Vector3Axis::X) return;
    // The X tween exists for both accepted axes, so it carries the callback.
    eng::TweenPositionAxis(rig, eng::TweenAxis::X, goal.x, duration)
        .SetDelay(delay)
        .SetEase(eng::Ease::OutQuad)
        .OnComplete([cb = std::move(callback)] { if (cb) cb(); });
    if (axis == Vector3Axis::XZ)
        eng::TweenPositionAxis(rig, eng::TweenAxis::Z, goal.z, duration).SetDelay(delay).SetEase(eng::Ease::OutQuad);
}

void CameraController::ChangeCamFOV(float fov, float duration, float delay) {
    eng::Camera* cam = GameCamera ? GameCamera->GetComponent<eng::Camera>() : nullptr;
    if (!cam) return;
    // The tween is filed under the camera component's identifier, not the rig object's, which is
    // the one MoveAndRotateTo kills.
    eng::TweenEngine()
        .TweenFloat(cam->GetId(), [cam] { return cam->fieldOfView; }, [cam](float v) { cam->fieldOfView = v; }, fov,
                    duration)
        .SetDelay(delay);
}

void CameraController::ChangeCameraAngle(eng::Vec3 v) { eng::TweenLocalEuler(GetTransform(), v, 0.5f); }

// Turns a pixel (origin top left, y down) into a point in camera space (y up) at the given depth.
// On a 1000 by 2000 screen with a 60 degree view, the top right corner at depth 10 gives about
// (2.89, 5.77, 10). A screen side of zero counts as 1 to avoid dividing by zero.
eng::Vec3 CameraController::ScreenToCameraPoint(eng::Vec2 pixel, eng::Vec2 screen, float depth) const {
    const eng::Camera* cam = GameCamera ? GameCamera->GetComponent<eng::Camera>() : nullptr;
    float w = screen.x > 0 ? screen.x : 1, h = screen.y > 0 ? screen.y : 1;
    float t = std::tan((cam ? cam->VerticalFov(w / h) : 60.0f) * eng::kDeg2Rad * 0.5f);
    float ndcX = pixel.x / w * 2 - 1, ndcY = 1 - pixel.y / h * 2;
    return {ndcX * t * (w / h) * depth, ndcY * t * depth, depth};
}

// Scales and places the preview so that its projected box fits the slot, centred across and
// standing on the slot's bottom edge. `figure` is the model's size at scale 1, with the pivot
// between its feet. The preview's local z is the depth and never changes; the result is written as
// a local position, so its parent must share the camera's space.
void CameraController::StandInScreenRect(eng::Transform& preview, eng::UiClipRect slot, eng::Vec2 screen,
                                         eng::Vec3 figure) const {
    const eng::Camera* cam = GameCamera ? GameCamera->GetComponent<eng::Camera>() : nullptr;
    float depth = preview.LocalPosition().z;
    if (!cam || screen.x <= 0 || screen.y <= 0 || figure.x <= 0 || figure.y <= 0 || depth <= cam->nearClip) return;
    // A slot squashed to nothing (a screen scaling in) keeps the model as small as it is.
    const float tiny = 1e-4f;
    if (slot.width <= 0 || slot.height <= 0) {
        preview.SetLocalScale(eng::Vec3::One() * tiny);
        return;
    }
    float focal = screen.y * 0.5f / std::tan(cam->VerticalFov(screen.x / screen.y) * eng::kDeg2Rad * 0.5f);  // pixels per metre at 1 m
    // Holds on the pivot's plane only: a 2000 pixel high screen at 60 degrees has a focal length
    // of about 1732 pixels, so at depth 5 one pixel covers about 0.0029 m.
    float metresPerPixel = depth / focal;
    // The figure's box projected: its near face looms larger than its pivot plane, and its sides
    // show towards the screen's edges, so the fit works on all eight corners.
    auto bounds = [&](float s, eng::Vec2 feet) {
        float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
        // The bits of i pick the corner: 1 for right, 2 for top, 4 for far. So i = 5 is the right,
        // bottom, far corner.
        for (int i = 0; i < 8; ++i) {
            float x = feet.x + s * figure.x * (i & 1 ? 0.5f : -0.5f), y = feet.y + (i & 2 ? s * figure.y : 0);
            // Corners nearer than the near plane are held on it, which keeps the divisions below
            // from meeting zero or a negative depth.
            float z = std::max(depth + s * figure.z * (i & 4 ? 0.5f : -0.5f), cam->nearClip);
            float px = screen.x * 0.5f + focal * x / z, py = screen.y * 0.5f - focal * y / z;
            x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
        return eng::UiClipRect{x0, y0, x1 - x0, y1 - y0};
    };
    eng::Vec3 base = ScreenToCameraPoint({slot.x + slot.width * 0.5f, slot.y + slot.height}, screen, depth);
    eng::Vec2 feet{base.x, base.y};
    // A first guess that treats the figure as flat. A 300 by 400 slot and a 1 by 2 m figure allow
    // 300 and 200 pixels per metre; the smaller wins and, at 0.0029 m per pixel, gives a scale of
    // about 0.58.
    float s = std::min(slot.width / figure.x, slot.height / figure.y) * metresPerPixel;
    // A few rounds of scaling to the slot and moving onto it settle well within a pixel.
    for (int round = 0; round < 4; ++round) {
        eng::UiClipRect b = bounds(s, feet);
        if (b.width <= 0 || b.height <= 0) break;
        // The tighter side decides: a 240 by 440 box in a 300 by 400 slot is scaled by 400 / 440,
        // about 0.91.
        s *= std::min(slot.width / b.width, slot.height / b.height);
        // Scaling changes the perspective too, so the box is measured again before it is moved.
        b = bounds(s, feet);
        feet.x += (slot.x + slot.width * 0.5f - (b.x + b.width * 0.5f)) * metresPerPixel;
        // Pixels grow downwards and metres upwards, hence the minus: a box ending 10 pixels below
        // the slot raises the feet.
        feet.y -= (slot.y + slot.height - (b.y + b.height)) * metresPerPixel;
    }
    preview.SetLocalPosition({feet.x, feet.y, depth});
    preview.SetLocalScale(eng::Vec3::One() * std::max(s, tiny));
}

void CameraController::Shake() {
    if (!GameCamera) return;
    // Stopping the running shake first makes a new one start over instead of two pulling at the
    // same position.
    StopCoroutine("CoShake");
    StartCoroutine("CoShake", CoShake());
}

eng::Co CameraController::CoShake() {
    // Five quick kicks that die down, then back to rest.
    for (int n = 5; n > 0 && GameCamera; --n) {
        // The reach falls from 0.30 through 0.24, 0.18 and 0.12 to 0.06, one kick every 0.04 s.
        // The camera is tested again after each wait, since it may have gone meanwhile.
        float a = 0.06f * static_cast<float>(n);
        eng::TweenLocalPosition(GameCamera->GetTransform(), {eng::Rng().Range(-a, a), eng::Rng().Range(-a, a), 0}, 0.04f)
            .SetEase(eng::Ease::Linear);
        co_await eng::Wait(0.04f);
    }
    // Rest is the local origin, so any lasting offset belongs on the rig, not on the camera.
    if (GameCamera) eng::TweenLocalPosition(GameCamera->GetTransform(), eng::Vec3::Zero(), 0.05f);
}

}  // namespace game
