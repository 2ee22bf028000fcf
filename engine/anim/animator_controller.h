// The state machine an Animator runs: named states (each a clip at a speed), any-state
// transitions by trigger name, one-shots that return to a state at their clip's end, and float
// parameters. Shared by every Animator that names it; registered by name for content.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "anim/animation_clip.h"

namespace eng {

struct AnimatorState {
    std::string name;
    std::string clip;            // name of a clip in the controller
    float speed = 1;             // multiplies the Animator's speed, >= 0
    std::string speedParameter;  // when set, the float parameter of that name also multiplies
    std::string returnTo;        // a one-shot: at the clip's end, move here (empty: hold the end)
};

// From any state: when `trigger` is set, consume it and move to `target` (restarting it).
struct AnimatorTransition {
    std::string trigger;
    std::string target;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::map<std::string, float> floats;  // parameters with their starting values
    std::string defaultState;             // empty: the first state
    float blendTime = 0.15f;              // seconds of cross-fade between states, >= 0

    // Resolves curve joints into `joints` and sorts events; call once after authoring.
    void Prepare();
    std::vector<std::string> joints;  // every joint a curve names, filled by Prepare

    const AnimatorState* FindState(const std::string& state) const;
    const AnimationClip* FindClip(const std::string& clip) const;
    const AnimatorTransition* FindTransition(const std::string& trigger) const;
    const AnimatorState* DefaultState() const;
};

// Controllers content names ("controller": "Characters"); Add prepares the controller.
void AddAnimatorController(std::shared_ptr<AnimatorController> controller);
std::shared_ptr<const AnimatorController> FindAnimatorController(const std::string& name);

}  // namespace eng
