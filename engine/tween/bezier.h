// Cubic Bezier paths for moving things along a curve at an even speed. The curve's own parameter
// bunches up where control points crowd, so motion samples it through an arc-length table.
#pragma once
#include "core/math.h"

namespace eng {

struct Bezier {
    Vec3 p0, p1, p2, p3;  // p0 start, p1 and p2 pull the curve, p3 end

    Vec3 At(float u) const {
        float v = 1.0f - u;
        return p0 * (v * v * v) + p1 * (3.0f * v * v * u) + p2 * (3.0f * v * u * u) + p3 * (u * u * u);
    }
    // Velocity along the curve per unit of the parameter.
    Vec3 Derivative(float u) const {
        float v = 1.0f - u;
        return (p1 - p0) * (3.0f * v * v) + (p2 - p1) * (6.0f * v * u) + (p3 - p2) * (3.0f * u * u);
    }
    Bezier Offset(Vec3 d) const { return {p0 + d, p1 + d, p2 + d, p3 + d}; }
};

// Cumulative length at even steps of the curve parameter; small enough to live in a pool slot.
// Between steps the length is modelled as a cubic from the ends' lengths and speeds, which keeps
// motion even to a fraction of a percent with a short table.
struct ArcLengthTable {
    static constexpr int kSegments = 16;
    float length[kSegments + 1] = {};

    void Build(const Bezier& curve);
    float Total() const { return length[kSegments]; }
    // Curve parameter at `fraction` (0..1, clamped) of the total length.
    float ParamAt(const Bezier& curve, float fraction) const;
};

}  // namespace eng
