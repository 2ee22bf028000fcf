// The component that plays an AnimatorController on a model: it advances the current state by
// game time x speed, poses the model's named joints (child objects found by name) from the clip,
// cross-fades between states, moves to states when triggers are set, and calls OnEventState(id)
// on every AnimationEventReceiver of its object and parents as the clip crosses its events.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "anim/animator_controller.h"
#include "core/archive.h"
#include "core/object.h"

namespace eng {

// Implemented by components that react to a clip's numbered events (a hit check, a throw).
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnEventState(int id) = 0;
};

class Animator : public Behaviour<Animator> {
public:
    static constexpr const char* kTypeName = "Animator";
    std::string controllerName;              // looked up with FindAnimatorController
    float speed = 1;                         // playback rate, >= 0
    bool keepAnimatorStateOnDisable = false; // false: back to the default state when switched off

    Animator() = default;
    // A copy (a cloned template) keeps the settings and the rest pose, not the playback.
    Animator(const Animator& o);

    void SetController(std::shared_ptr<const AnimatorController> c);
    const AnimatorController* Controller() const { return controller_.get(); }

    // Jumps to `state` at `normalizedTime` (0..1), fading from the current pose. Only layer 0 exists.
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0);
    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    // A trigger reads true while it is set and not yet consumed by a transition.
    bool GetBool(const std::string& trigger) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;  // 0 when unknown
    void StopPlayback() {}

    const std::string& CurrentStateName() const;
    bool IsInState(const std::string& state) const { return CurrentStateName() == state; }
    // Progress through the current pass: 0..1 for one-shots; the fraction of the pass when looping.
    float NormalizedTime() const;
    // Passes played in the current state (grows past 1 when looping).
    double TotalNormalizedTime() const { return time_; }

    // One step of `dt` game seconds: triggers, time, events, return at the end, pose. Update calls it.
    void Advance(float dt);
    // Finds the joints again (after the model's children changed).
    void Rebind();
    // Poses the joints that are shown now at the current time; hidden bodies wait until they show
    // (a model switched to another body calls this so the new one never shows a frame unposed).
    void ApplyPose();

    void Serialize(Archive& a) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Joint {
        Transform* transform = nullptr;
        Id id;
        int index = -1;
        Vec3 restPosition;
        Quat restRotation;
    };
    bool Resolve() const;
    void Bind();
    void EnterState(const AnimatorState* s, float normalizedTime);
    void ResetPlayback();
    void FireEvents(double from, double to, bool includeFrom);
    void Dispatch(int id);

    mutable std::shared_ptr<const AnimatorController> controller_;
    const AnimatorState* state_ = nullptr;
    const AnimationClip* clip_ = nullptr;
    double time_ = 0;
    bool fresh_ = false;
    unsigned serial_ = 0;
    std::vector<std::string> triggers_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<Joint> joints_;
    bool bound_ = false;
    Pose pose_, from_, out_;
    float blendLeft_ = 0, blendTotal_ = 0;
};

// Lets content files create Animators by type name.
void RegisterAnimComponents();

}  // namespace eng
