// What the 3D renderer draws: objects with a MeshRenderer, seen through a Camera. Content names
// a mesh by asset name ("Cube", "Sphere", ...) and gives the material inline or by asset name.
#pragma once
#include <memory>

#include "core/archive.h"
#include "core/object.h"
#include "render/material.h"
#include "render/mesh.h"

namespace eng {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

class MeshRenderer : public Behaviour<MeshRenderer> {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> sharedMaterial;
    bool blobShadow = false;  // a soft dark disc on the ground under it (characters)
    int sortingOrder = 0;     // among transparent renderers, higher draws later

    MeshRenderer() = default;
    // A copy (a cloned template) gets copies of the material and mesh the source had made its own.
    MeshRenderer(const MeshRenderer& o);

    // This renderer's own material: copied from the shared one on first use, so tinting it
    // leaves every other renderer as it was.
    Material* GetMaterial();
    void SetSharedMaterial(std::shared_ptr<Material> m) { sharedMaterial = std::move(m); ownMaterial_ = false; }
    // A mesh this renderer changes in place (a vision fan): made its own on first use.
    Mesh* GetMutableMesh();
    void Serialize(Archive& a) override;

private:
    bool ownMaterial_ = false;
    bool ownMesh_ = false;
};

class Camera : public Behaviour<Camera> {
public:
    static constexpr const char* kTypeName = "Camera";
    float fieldOfView = 60;  // vertical, degrees
    // On a screen narrower than this aspect (width / height), the view keeps the width it has at
    // this aspect and grows taller instead, so a tall phone sees as much of the sides; 0: never.
    float keepWidthBelowAspect = 0;
    float nearClip = 0.3f, farClip = 500;
    Color backgroundColor{0.2f, 0.25f, 0.3f, 1};
    bool clearWithSky = true;  // draw the sky gradient instead of the plain colour
    int depth = 0;             // cameras draw in increasing depth

    void Serialize(Archive& a) override;
    // The vertical field of view, in degrees, on a screen of this aspect (width / height).
    float VerticalFov(float aspect) const;
    // Pixel coordinates with the origin at the top left of a screen of `screen` pixels.
    Ray ScreenPointToRay(Vec2 pixel, Vec2 screen) const;
    // x, y in pixels from the top left; z the distance in front of the camera (negative: behind).
    Vec3 WorldToScreenPoint(Vec3 world, Vec2 screen) const;
    // The enabled camera with the lowest depth in the world, or nullptr.
    static Camera* Main(const World& world);
};

}  // namespace eng
