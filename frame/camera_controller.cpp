#include "frame/camera_controller.h"

#include <algorithm>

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
    if (target) followScript->Offset = rig.Position() - target->Position();
}

void CameraController::SetFollowOffset(eng::Vec3 v, float duration) {
    if (!followScript) return;
    if (duration <= 0) {
        followScript->Offset = v;
        return;
    }
    if (!followScriptObject) followScriptObject = GetObject()->GetWorld().CreateObject("FollowOffset");
    eng::Transform& helper = followScriptObject->GetTransform();
    helper.SetPosition(followScript->Offset);
    eng::TweenEngine().KillTarget(followScriptObject->GetId());
    TransformFollow* follow = followScript.Get();
    eng::TweenPosition(helper, v, duration).OnUpdate([follow, &helper] { follow->Offset = helper.Position(); });
}

void CameraController::SetFollowAxis(Vector3Axis axis) {
    if (followScript) followScript->FollowAxis = axis;
}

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
    eng::TweenLocalEuler(rig, placeholder->LocalEuler(), duration)
        .SetDelay(delay)
        .SetEase(eng::Ease::OutQuad)
        .OnComplete([cb = std::move(callback)] { if (cb) cb(); });
}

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
    eng::TweenEngine()
        .TweenFloat(cam->GetId(), [cam] { return cam->fieldOfView; }, [cam](float v) { cam->fieldOfView = v; }, fov,
                    duration)
        .SetDelay(delay);
}

void CameraController::ChangeCameraAngle(eng::Vec3 v) { eng::TweenLocalEuler(GetTransform(), v, 0.5f); }

void CameraController::Shake() {
    if (!GameCamera) return;
    StopCoroutine("CoShake");
    StartCoroutine("CoShake", CoShake());
}

eng::Co CameraController::CoShake() {
    // Five quick kicks that die down, then back to rest.
    for (int n = 5; n > 0 && GameCamera; --n) {
        float a = 0.06f * static_cast<float>(n);
        eng::TweenLocalPosition(GameCamera->GetTransform(), {eng::Rng().Range(-a, a), eng::Rng().Range(-a, a), 0}, 0.04f)
            .SetEase(eng::Ease::Linear);
        co_await eng::Wait(0.04f);
    }
    if (GameCamera) eng::TweenLocalPosition(GameCamera->GetTransform(), eng::Vec3::Zero(), 0.05f);
}

}  // namespace game
