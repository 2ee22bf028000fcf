/*
 * Builds animation clips as lists of joint curves and evaluates them at a normalised time. The
 * builders append curves or events, and sampling adds each curve's value into a pose. Because it
 * adds, the pose must be sized and cleared beforehand, and curves whose joint index has not been
 * resolved contribute nothing.
 */
#include "anim/animation_clip.h"

#include <cmath>

namespace eng {

namespace {
float SmoothStep(float t) { return t * t * (3 - 2 * t); }
}  // namespace

Vec3 JointCurve::Evaluate(float t) const {
    Vec3 v = base;
    if (amplitude.x != 0 || amplitude.y != 0 || amplitude.z != 0)
        v = v + amplitude * std::sin(2 * kPi * (cycles * t + phase));
    if (keys.empty()) return v;
    // Keys must be in ascending time order. These two exits leave only times strictly between the
    // first and last key for the search.
    if (t <= keys.front().time) return v + keys.front().value;
    if (t >= keys.back().time) return v + keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const CurveKey& b = keys[i];
        // Stops at the first key not before `t`. With keys at 0.2 and 0.6, `t` = 0.3 gives `u` =
        // 0.25 and so about 16% of the way between their values.
        if (t > b.time) continue;
        const CurveKey& a = keys[i - 1];
        float span = b.time - a.time;
        float u = span > 0 ? (t - a.time) / span : 1;
        return v + Lerp(a.value, b.value, SmoothStep(u));
    }
    return v + keys.back().value;
}

// Uses assign, so old values are zeroed too, even when the size stays the same.
void Pose::Resize(size_t joints) {
    euler.assign(joints, Vec3{});
    offset.assign(joints, Vec3{});
}

void Pose::Clear() {
    for (auto& e : euler) e = {};
    for (auto& o : offset) o = {};
}

AnimationClip& AnimationClip::Hold(const std::string& joint, Vec3 euler) {
    JointCurve c;
    c.joint = joint;
    c.base = euler;
    curves.push_back(std::move(c));
    return *this;
}

AnimationClip& AnimationClip::Wave(const std::string& joint, Vec3 b, Vec3 amplitude, float cycles, float phase) {
    JointCurve c;
    c.joint = joint;
    c.base = b;
    c.amplitude = amplitude;
    c.cycles = cycles;
    c.phase = phase;
    curves.push_back(std::move(c));
    return *this;
}

AnimationClip& AnimationClip::Keys(const std::string& joint, std::vector<CurveKey> k) {
    JointCurve c;
    c.joint = joint;
    c.keys = std::move(k);
    curves.push_back(std::move(c));
    return *this;
}

AnimationClip& AnimationClip::Move(const std::string& joint, Vec3 b, Vec3 amplitude, float cycles, float phase) {
    Wave(joint, b, amplitude, cycles, phase);
    // Refers to the curve that Wave has just appended.
    curves.back().offset = true;
    return *this;
}

AnimationClip& AnimationClip::MoveKeys(const std::string& joint, std::vector<CurveKey> k) {
    Keys(joint, std::move(k));
    curves.back().offset = true;
    return *this;
}

AnimationClip& AnimationClip::Event(float time, int id) {
    events.push_back({time, id});
    return *this;
}

void AnimationClip::Sample(float t, Pose& pose) const {
    for (const JointCurve& c : curves) {
        // Checks only the size of `euler`; `offset` must be equally long, as Resize leaves it.
        if (c.jointIndex < 0 || static_cast<size_t>(c.jointIndex) >= pose.euler.size()) continue;
        Vec3 v = c.Evaluate(t);
        auto j = static_cast<size_t>(c.jointIndex);
        if (c.offset)
            pose.offset[j] = pose.offset[j] + v;
        else
            pose.euler[j] = pose.euler[j] + v;
    }
}

}  // namespace eng
