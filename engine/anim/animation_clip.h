// A procedural animation clip: a length, a loop flag, numbered events at normalised times, and
// per-joint curves (a sine swing plus eased keys) that give each joint's local rotation and
// offset at any moment. Clips are small structs authored in code or content; no baked frames.
#pragma once
#include <string>
#include <vector>

#include "core/math.h"

namespace eng {

// Where a clip fires OnEventState(id) as its normalised time crosses `time`.
struct AnimationEvent {
    float time = 0;  // 0..1 of the clip
    int id = 0;
};

struct CurveKey {
    float time = 0;  // 0..1 of the clip
    Vec3 value;      // degrees (rotation) or metres (offset)
};

// One joint's motion on one property. Curves on the same joint and property add up.
struct JointCurve {
    std::string joint;      // name of a child object of the model ("armL")
    bool offset = false;    // false: local Euler angles; true: added to the rest local position
    Vec3 base;              // degrees or metres
    Vec3 amplitude;         // sine swing on top of base
    float cycles = 1;       // sine periods per pass; whole numbers loop seamlessly
    float phase = 0;        // 0..1 of a period
    std::vector<CurveKey> keys;  // smooth steps between keys, held before the first and after the last
    int jointIndex = -1;    // set by AnimatorController::Prepare

    Vec3 Evaluate(float normalizedTime) const;
};

// A sampled pose: per joint (indexed as the controller's joint table) Euler angles and offset.
struct Pose {
    std::vector<Vec3> euler;
    std::vector<Vec3> offset;
    void Resize(size_t joints);
    void Clear();
};

struct AnimationClip {
    std::string name;
    float length = 1;   // seconds of one pass at speed 1, > 0
    bool loop = true;
    std::vector<AnimationEvent> events;  // kept sorted by time by AnimatorController::Prepare
    std::vector<JointCurve> curves;

    // Builders for code-authored clips; each returns *this for chaining.
    AnimationClip& Hold(const std::string& joint, Vec3 euler);
    AnimationClip& Wave(const std::string& joint, Vec3 base, Vec3 amplitude, float cycles = 1, float phase = 0);
    AnimationClip& Keys(const std::string& joint, std::vector<CurveKey> keys);
    AnimationClip& Move(const std::string& joint, Vec3 base, Vec3 amplitude = {}, float cycles = 1, float phase = 0);
    AnimationClip& MoveKeys(const std::string& joint, std::vector<CurveKey> keys);
    AnimationClip& Event(float time, int id);

    // Adds this clip's values at `normalizedTime` (0..1) into `pose` (which Clear()s to rest).
    void Sample(float normalizedTime, Pose& pose) const;
};

}  // namespace eng
