// The game camera rig: follows a target with a smoothing follower and glides to placement
// markers set in the level templates.
#pragma once
#include <functional>

#include "core/archive.h"
#include "core/ref.h"
#include "render/components.h"
#include "ui/draw_list.h"
#include "frame/utilities.h"

namespace game {

// One of the game's characters with its tallest headset, arms at rest, at scale 1 (metres).
inline constexpr eng::Vec3 kPreviewFigure{0.84f, 2.1f, 0.66f};

enum class Vector3Axis { All = 0, X = 1, Y = 2, Z = 3, XY = 4, XZ = 5, YZ = 6 };

// Moves its object a fraction of the way to the target (plus offset) every physics step.
class TransformFollow : public eng::Behaviour<TransformFollow> {
public:
    static constexpr const char* kTypeName = "TransformFollow";
    Vector3Axis FollowAxis = Vector3Axis::All;
    eng::Ref<eng::Object> Target;
    float Stickiness = 0.5f;
    eng::Vec3 Offset;
    void Serialize(eng::Archive& a) override;
    void FixedUpdate() override;
};

class CameraController : public eng::Behaviour<CameraController, Singleton<CameraController>> {
public:
    static constexpr const char* kTypeName = "CameraController";
    eng::Ref<eng::Object> GameCamera;
    eng::Ref<eng::Object> UICamera;
    eng::Ref<eng::Object> Tail;
    eng::Ref<TransformFollow> followScript;
    void Serialize(eng::Archive& a) override;

    void FollowTarget(eng::Transform* target, bool centerTarget = false);
    void SetFollowOffset(eng::Vec3 v, float duration);
    void SetFollowAxis(Vector3Axis axis);
    void MoveAndRotateTo(eng::Transform* placeholder, float duration, float delay, std::function<void()> callback,
                         bool onlyRotate);
    void CenterOnTarget(eng::Transform* target, Vector3Axis axis, eng::Vec3 offset, float duration, float delay,
                        std::function<void()> callback);
    void ChangeCamFOV(float fov, float duration, float delay);
    void ChangeCameraAngle(eng::Vec3 v);
    // A short jolt of the game camera (a win, a hit).
    void Shake();
    void ChangeCameraColor(eng::Color) {}

    // Where `pixel` (from the top left of a `screen` of pixels) lies `depth` metres in front of
    // the game camera, in the camera's own space: where a child of the camera shows on that pixel.
    eng::Vec3 ScreenToCameraPoint(eng::Vec2 pixel, eng::Vec2 screen, float depth) const;
    // Stands `preview`, a child of the game camera with its pivot at the middle of its feet, in
    // the screen rect `slot` at the depth it already has: centred, feet on the slot's bottom edge,
    // as large as a figure of `figure` (width, height, depth in metres at scale 1) fits. The view
    // keeps its height on every aspect while a narrow screen shrinks the interface, so a preview
    // placed once in the scene would outgrow its slot and stray from it.
    void StandInScreenRect(eng::Transform& preview, eng::UiClipRect slot, eng::Vec2 screen, eng::Vec3 figure) const;

private:
    eng::Co CoShake();
    eng::Ref<eng::Object> followScriptObject;  // helper point whose position animates the offset
};

}  // namespace game
