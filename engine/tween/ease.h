// Easing: how a tween's progress (0..1 of its time) maps to progress along its value.
// Named eases cover the usual motion; an EaseCurve is a keyframed curve for designed feels
// (a punch, a bounce that settles) that the named ones cannot give.
#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "core/math.h"

namespace eng {

enum class Ease : uint8_t { Linear, InQuad, OutQuad, InOutQuad, OutBack, InBack, OutCubic, InOutSine, Curve };

// What a tween uses when it sets no ease: quick start, soft landing.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for t in 0..1; every ease gives 0 at 0 and 1 at 1, the Back eases leave 0..1
// in between. Ease::Curve has no curve here and reads as Linear.
inline float EaseValue(Ease ease, float t) {
    constexpr float kBack = 1.70158f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            float u = 2.0f - 2.0f * t;
            return 1.0f - u * u * 0.5f;
        }
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
        }
        case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutSine: return 0.5f - 0.5f * std::cos(kPi * t);
        case Ease::Curve: return t;
    }
    return t;
}

// One key of an EaseCurve; tangents are slopes (value per unit of time) either side of the key.
struct EaseKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// Keyframed curve evaluated with cubic Hermite segments between keys, held flat before the first
// key and after the last. Keys live inline (at most kMaxKeys), so a curve is a plain value that
// settings structs can hold. Usually time and value both run 0..1, but values may leave that range.
class EaseCurve {
public:
    static constexpr int kMaxKeys = 16;

    EaseCurve() = default;
    EaseCurve(std::initializer_list<EaseKey> keys);

    // Inserts in time order; false (and an error logged) when the curve is full.
    bool AddKey(EaseKey key);
    // Keys through (time, value) points with tangents chosen for a smooth curve that does not
    // overshoot: a point that is a peak or a dip gets a flat tangent, others follow their neighbours.
    static EaseCurve FromPoints(const Vec2* points, int count);
    static EaseCurve FromPoints(std::initializer_list<Vec2> points) {
        return FromPoints(points.begin(), static_cast<int>(points.size()));
    }

    // No keys reads as Linear, one key as its constant value.
    float Evaluate(float t) const;
    int KeyCount() const { return count_; }
    const EaseKey& Key(int i) const { return keys_[i]; }

private:
    EaseKey keys_[kMaxKeys];
    int count_ = 0;
};

}  // namespace eng
