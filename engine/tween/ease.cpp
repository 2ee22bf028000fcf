/*
 * Keeps an easing curve as keys sorted by time in a fixed array and evaluates it as cubic Hermite
 * pieces. The list constructor and FromPoints both insert through AddKey, which does the sorting
 * that Evaluate relies on to find its segment.
 */
#include "tween/ease.h"

#include "core/log.h"

namespace eng {

EaseCurve::EaseCurve(std::initializer_list<EaseKey> keys) {
    for (const EaseKey& k : keys) AddKey(k);
}

bool EaseCurve::AddKey(EaseKey key) {
    if (count_ == kMaxKeys) {
        Log::Error("EaseCurve: more than %d keys; key at time %g dropped", kMaxKeys, static_cast<double>(key.time));
        return false;
    }
    int i = count_;
    // Strictly greater, so keys with equal times keep their insertion order; between other keys,
    // such a pair makes the value jump.
    while (i > 0 && keys_[i - 1].time > key.time) {
        keys_[i] = keys_[i - 1];
        --i;
    }
    keys_[i] = key;
    ++count_;
    return true;
}

EaseCurve EaseCurve::FromPoints(const Vec2* points, int count) {
    EaseCurve c;
    for (int i = 0; i < count; ++i) c.AddKey({points[i].x, points[i].y, 0, 0});
    // The stored count, not the argument, since AddKey drops points beyond kMaxKeys.
    const int n = c.count_;
    auto secant = [&](int a, int b) {
        float dt = c.keys_[b].time - c.keys_[a].time;
        return dt > 1e-6f ? (c.keys_[b].value - c.keys_[a].value) / dt : 0.0f;
    };
    // For (0, 0), (0.5, 1.2), (1, 1) the slopes are 2.4, 0 and -0.4: the middle point is a peak.
    for (int i = 0; i < n; ++i) {
        float slope = 0;
        if (n < 2) {
            slope = 0;
        } else if (i == 0) {
            slope = secant(0, 1);
        } else if (i == n - 1) {
            slope = secant(n - 2, n - 1);
        } else {
            float before = c.keys_[i].value - c.keys_[i - 1].value;
            float after = c.keys_[i + 1].value - c.keys_[i].value;
            // A peak or a dip keeps its value as the extreme: any slope there would overshoot it.
            slope = (before * after <= 0) ? 0.0f : secant(i - 1, i + 1);
        }
        c.keys_[i].inTangent = slope;
        c.keys_[i].outTangent = slope;
    }
    return c;
}

float EaseCurve::Evaluate(float t) const {
    if (count_ == 0) return t;
    if (t <= keys_[0].time) return keys_[0].value;
    if (t >= keys_[count_ - 1].time) return keys_[count_ - 1].value;
    // The returns above keep t inside the curve, so the search ends by the last key, and a.time <=
    // t < b.time makes dt positive.
    int i = 0;
    while (t >= keys_[i + 1].time) ++i;
    const EaseKey& a = keys_[i];
    const EaseKey& b = keys_[i + 1];
    float dt = b.time - a.time;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are per unit of time, so dt scales them to the segment.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace eng
