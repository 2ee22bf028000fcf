/*
 * Moves the camera rig in two ways. FixedUpdate pulls a transform towards a target one step at a
 * time, on the axes chosen by FollowAxis, while MoveAndRotateTo jumps or tweens the rig to a
 * placeholder's pose. FollowTarget links the two parts: it hands the follow script its target and
 * records the present gap between rig and target as the offset to hold.
 */
#include "shell/camera_controller.h"

#include <algorithm>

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
    float k = std::clamp(Stickiness, 0.0f, 1.0f);
    eng::Vec3 p = t.Position(), goal = Target->GetTransform().Position();
    // A following axis closes the fraction k of its gap per step; any other drifts by k x offset.
    auto follow = [&](float pc, float tc, float oc) { return pc + k * (tc + oc - pc); };
    auto drift = [&](float pc, float oc) { return pc + k * oc; };
    eng::Vec3 n = p;
    // With Stickiness 0.1 and a gap of 10 on a following axis, one step moves 1 and leaves 9, so
    // the gap shrinks without a jump. All ignores Stickiness and lands on the goal at once.
    switch (FollowAxis) {
    case Vector3Axis::All: n = goal + Offset; break;
    case Vector3Axis::X:
    case Vector3Axis::YZ:
        n = {follow(p.x, goal.x, Offset.x), drift(p.y, Offset.y), drift(p.z, Offset.z)};
        break;
    case Vector3Axis::Y: n = {drift(p.x, Offset.x), follow(p.y, goal.y, Offset.y), drift(p.z, Offset.z)}; break;
    case Vector3Axis::Z:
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

void CameraController::FollowTarget(eng::Transform* target, bool centerTarget) {
    eng::Transform& rig = GetTransform();
    if (centerTarget && target) {
        eng::Vec3 p = rig.Position();
        rig.SetPosition({target->Position().x, p.y, p.z});
    }
    if (!followScript) return;
    followScript->Target = target ? target->GetObject() : nullptr;
    // Taken after the optional centring above, so a centred rig gets an x offset of 0 and keeps
    // its present distance in y and z.
    if (target) followScript->Offset = rig.Position() - target->Position();
}

void CameraController::MoveAndRotateTo(eng::Transform* placeholder, float duration, float delay,
                                       std::function<void()> callback, bool onlyRotate) {
    if (!placeholder) return;
    eng::Transform& rig = GetTransform();
    if (duration == 0) {
        if (!onlyRotate) rig.SetPosition(placeholder->Position());
        rig.SetLocalEuler(placeholder->LocalEuler());
        return;  // a jump has no completion to report
    }
    eng::TweenEngine().KillTarget(GetObject()->GetId());
    if (!onlyRotate) eng::TweenPosition(rig, placeholder->Position(), duration).SetDelay(delay).SetEase(eng::Ease::OutQuad);
    // The callback hangs on the rotation because that tween runs in both cases; with onlyRotate
    // there is no position tween to report the end.
    eng::TweenLocalEuler(rig, placeholder->LocalEuler(), duration)
        .SetDelay(delay)
        .SetEase(eng::Ease::OutQuad)
        .OnComplete([cb = std::move(callback)] { if (cb) cb(); });
}

}  // namespace game
