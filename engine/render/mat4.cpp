/*
 * Builds the matrices that take a point from object to world, eye and clip space, and combines,
 * applies and inverts them. Elements are stored column by column, with the translation in m[12] to
 * m[14], and vectors multiply from the right, so in a product the rightmost matrix acts first. Eye
 * space looks along +z, which the view and projection matrices must agree on.
 */
#include "render/mat4.h"

#include <cmath>

#include "core/object.h"

namespace eng {

// Each of the first three columns is where a scaled, rotated axis ends up, so scale acts first,
// then rotation, then translation. With no rotation, scale 2 and t = (5, 0, 0), the point (1, 0,
// 0) goes to (7, 0, 0).
Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
    Vec3 x = r * Vec3{s.x, 0, 0};
    Vec3 y = r * Vec3{0, s.y, 0};
    Vec3 z = r * Vec3{0, 0, s.z};
    Mat4 o;
    o.m[0] = x.x, o.m[1] = x.y, o.m[2] = x.z, o.m[3] = 0;
    o.m[4] = y.x, o.m[5] = y.y, o.m[6] = y.z, o.m[7] = 0;
    o.m[8] = z.x, o.m[9] = z.y, o.m[10] = z.z, o.m[11] = 0;
    o.m[12] = t.x, o.m[13] = t.y, o.m[14] = t.z, o.m[15] = 1;
    return o;
}

Mat4 Mat4::Perspective(float fovY, float aspect, float nearClip, float farClip) {
    float f = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
    if (aspect <= 0) aspect = 1;
    // Equal clip distances would divide by zero below.
    if (farClip <= nearClip) farClip = nearClip + 1;
    Mat4 o;
    for (float& v : o.m) v = 0;
    o.At(0, 0) = f / aspect;
    o.At(1, 1) = f;
    // Depth runs from -1 at the near plane to 1 at the far plane after division by w. For near 1
    // and far 3 the two terms are 2 and -3: z = 1 gives -1 / 1 = -1, z = 3 gives 3 / 3 = 1.
    o.At(2, 2) = (farClip + nearClip) / (farClip - nearClip);
    o.At(2, 3) = -2.0f * farClip * nearClip / (farClip - nearClip);
    // Copies eye z into w, so the later division by w shrinks distant things.
    o.At(3, 2) = 1;
    return o;
}

// The inverse of the camera's pose, built directly since there is no scale to undo: an unrotated
// camera at (0, 0, -10) sees the world origin at (0, 0, 10). The bottom row is not written, so
// this relies on a new Mat4 holding 0, 0, 0, 1 there.
Mat4 Mat4::View(Vec3 pos, Quat rot) {
    Quat inv = rot.Inverse();
    Vec3 x = inv * Vec3::Right(), y = inv * Vec3::Up(), z = inv * Vec3::Forward();
    Vec3 t = inv * -pos;
    Mat4 o;
    o.m[0] = x.x, o.m[1] = x.y, o.m[2] = x.z;
    o.m[4] = y.x, o.m[5] = y.y, o.m[6] = y.z;
    o.m[8] = z.x, o.m[9] = z.y, o.m[10] = z.z;
    o.m[12] = t.x, o.m[13] = t.y, o.m[14] = t.z;
    return o;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
            r.At(row, c) = s;
        }
    return r;
}

// Skips the bottom row and any division by w, which suits TRS and View matrices; a point going
// through Perspective needs Multiply.
Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// For directions and offsets: translation is left out, but scale still changes the length.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Vec4 Mat4::Multiply(Vec4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

float Mat4::MaxScale() const {
    float sx = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    float sy = m[4] * m[4] + m[5] * m[5] + m[6] * m[6];
    float sz = m[8] * m[8] + m[9] * m[9] + m[10] * m[10];
    // Compares squared lengths of the axis columns so one square root is enough. A mirrored axis
    // counts by its size: scale (1, -3, 2) gives 3.
    return std::sqrt(std::max(sx, std::max(sy, sz)));
}

// Divides the transposed cofactors by the determinant, so it handles projections as well as TRS
// matrices.
Mat4 Mat4::Inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along a[0] to a[3], reusing four cofactors already worked out.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A matrix this close to singular yields a default Mat4 instead of huge or infinite values.
    // The limit is absolute: a uniform scale of 1e-7 has determinant 1e-21 and falls under it.
    if (std::fabs(det) < 1e-20f) return r;
    float s = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * s;
    return r;
}

// Each parent multiplies from the left, so the child's own transform acts first: a child at local
// x = 1 under a parent at x = 10 with scale 2 lands at x = 12. Multiplying whole matrices keeps
// the shear of a rotated child under an unevenly scaled parent, which a single position, rotation
// and scale cannot express.
Mat4 WorldMatrix(const Transform& t) {
    Mat4 w = Mat4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    for (const Transform* p = t.Parent(); p; p = p->Parent())
        w = Mat4::TRS(p->LocalPosition(), p->LocalRotation(), p->LocalScale()) * w;
    return w;
}

}  // namespace eng
