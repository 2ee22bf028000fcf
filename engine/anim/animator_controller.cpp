/*
 * Prepares authored controllers for playback and keeps a shared library of them by name.
 * AddAnimatorController runs Prepare before storing, so curves reached through the library already
 * carry joint indexes. The Find methods search in list order and return pointers into the
 * controller's own vectors, which hold only while those vectors stay unchanged.
 */
#include "anim/animator_controller.h"

#include <algorithm>

namespace eng {

void AnimatorController::Prepare() {
    joints.clear();
    for (AnimationClip& clip : clips) {
        // Events at equal times keep their authored order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        for (JointCurve& c : clip.curves) {
            auto it = std::find(joints.begin(), joints.end(), c.joint);
            // Each name is added once, on first sight: curves for hip, knee, hip get indexes 0, 1,
            // 0.
            if (it == joints.end()) it = joints.insert(joints.end(), c.joint);
            c.jointIndex = static_cast<int>(it - joints.begin());
        }
    }
}

const AnimatorState* AnimatorController::FindState(const std::string& state) const {
    for (const AnimatorState& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

const AnimationClip* AnimatorController::FindClip(const std::string& clip) const {
    for (const AnimationClip& c : clips)
        if (c.name == clip) return &c;
    return nullptr;
}

const AnimatorTransition* AnimatorController::FindTransition(const std::string& trigger) const {
    for (const AnimatorTransition& t : transitions)
        if (t.trigger == trigger) return &t;
    return nullptr;
}

// An unknown defaultState falls back to the first state, so null means there are no states.
const AnimatorState* AnimatorController::DefaultState() const {
    if (!defaultState.empty())
        if (const AnimatorState* s = FindState(defaultState)) return s;
    return states.empty() ? nullptr : &states.front();
}

namespace {
std::map<std::string, std::shared_ptr<const AnimatorController>>& Library() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> lib;
    return lib;
}
}  // namespace

void AddAnimatorController(std::shared_ptr<AnimatorController> controller) {
    if (!controller) return;
    controller->Prepare();
    std::string key = controller->name;
    // A later controller of the same name replaces the earlier one, which lives on for holders of
    // its shared pointer.
    Library()[key] = std::move(controller);
}

std::shared_ptr<const AnimatorController> FindAnimatorController(const std::string& name) {
    auto it = Library().find(name);
    return it == Library().end() ? nullptr : it->second;
}

}  // namespace eng
