#include "tween/bezier.h"

namespace eng {

void ArcLengthTable::Build(const Bezier& curve) {
    // Each table step is measured with a few chords so the table stays short without the
    // chord error of tight bends showing up as a speed change.
    constexpr int kSub = 4;
    constexpr float kStep = 1.0f / (kSegments * kSub);
    Vec3 prev = curve.p0;
    float total = 0;
    length[0] = 0;
    for (int i = 1; i <= kSegments * kSub; ++i) {
        Vec3 p = curve.At(static_cast<float>(i) * kStep);
        total += Distance(prev, p);
        prev = p;
        if (i % kSub == 0) length[i / kSub] = total;
    }
}

float ArcLengthTable::ParamAt(const Bezier& curve, float fraction) const {
    float total = Total();
    if (total <= 0) return Clamp01(fraction);
    float target = Clamp01(fraction) * total;
    int lo = 0, hi = kSegments;
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (length[mid] <= target)
            lo = mid;
        else
            hi = mid;
    }
    const float h = 1.0f / kSegments;
    const float sa = length[lo], sb = length[hi];
    if (sb - sa <= 0) return static_cast<float>(lo) * h;
    // Newton on the Hermite model of the length over this step, from the straight-line guess.
    const float va = curve.Derivative(static_cast<float>(lo) * h).Length() * h;
    const float vb = curve.Derivative(static_cast<float>(hi) * h).Length() * h;
    float x = (target - sa) / (sb - sa);
    for (int it = 0; it < 2; ++it) {
        float x2 = x * x, x3 = x2 * x;
        float s = (2 * x3 - 3 * x2 + 1) * sa + (x3 - 2 * x2 + x) * va + (-2 * x3 + 3 * x2) * sb + (x3 - x2) * vb;
        float ds = (6 * x2 - 6 * x) * (sa - sb) + (3 * x2 - 4 * x + 1) * va + (3 * x2 - 2 * x) * vb;
        if (ds > 1e-9f) x = Clamp01(x - (s - target) / ds);
    }
    return (static_cast<float>(lo) + x) * h;
}

}  // namespace eng
