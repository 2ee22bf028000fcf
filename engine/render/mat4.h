// 4x4 matrices for the renderer: object-to-world, view and projection. Column-major, the layout
// GL uniforms take as they are. The projection maps our view space (x right, y up, z forward) to
// GL's clip space without a mirror, so what is clockwise on screen is clockwise in the mesh.
#pragma once
#include "core/math.h"

namespace eng {

class Transform;

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    // fovY in degrees; depth from `nearClip` (-1) to `farClip` (+1) along +z.
    static Mat4 Perspective(float fovY, float aspect, float nearClip, float farClip);
    // The inverse of a pose without scale: world to the space of an eye at `pos` turned by `rot`.
    static Mat4 View(Vec3 pos, Quat rot);

    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(Vec3 p) const;   // affine: w taken as 1, no divide
    Vec3 MultiplyVector(Vec3 v) const;  // ignores the translation
    Vec4 Multiply(Vec4 v) const;
    Vec3 Translation() const { return {m[12], m[13], m[14]}; }
    // Largest axis stretch, for bounding spheres.
    float MaxScale() const;
    // General inverse; identity when the matrix is singular.
    Mat4 Inverse() const;
};

// The object-to-world matrix of `t`: parents' matrices times its translation, rotation and scale.
Mat4 WorldMatrix(const Transform& t);

}  // namespace eng
