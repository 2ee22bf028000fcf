/*
 * Start sends the camera to the placeholder over half a second; Update keeps a running offset and
 * writes it to the floor's material.
 */
#include "shell/death_ground.h"

#include "frame/camera_controller.h"

namespace game {

void DeathGround::Serialize(eng::Archive& a) {
    a("backgroundSpeed", backgroundSpeed);
    a("groundMesh", groundMesh);
    a("camPlaceholder", camPlaceholder);
    a("texScrollingSpeedRatio", texScrollingSpeedRatio);
}

void DeathGround::Start() {
    if (camPlaceholder)
        if (auto* cam = CameraController::Instance()) cam->MoveAndRotateTo(&camPlaceholder->GetTransform(), 0.5f, 0, nullptr, false);
}

void DeathGround::Update() {
    // Per frame, not per second, as the floor was tuned.
    texOffset = texOffset + backgroundSpeed * texScrollingSpeedRatio;
    // With the default speed and ratio, y grows by 0.001 a frame, about 1 in 1000 frames.
    if (groundMesh) groundMesh->GetMaterial()->mainTextureOffset = texOffset;
}

}  // namespace game
