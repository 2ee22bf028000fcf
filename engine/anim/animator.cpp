/*
 * Plays a controller's states on a model. Advance drives each step in order: it binds joints when
 * needed, consumes triggers, moves the time, fires the events crossed and writes the joints' local
 * transforms. time_ counts passes of the clip rather than seconds, so 2.25 is a quarter into the
 * third pass. serial_ changes with each state entry and reset, so code that calls out to event
 * receivers can tell that the playback it was working on has been replaced.
 */
#include "anim/animator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/content.h"
#include "core/log.h"
#include "time/clock.h"

namespace eng {

namespace {
// A frame that jumps over more passes than this fires the events of the last ones only.
constexpr double kMaxPassesPerStep = 64;

const std::string& EmptyName() {
    static const std::string s;
    return s;
}
}  // namespace

// bound_ stays false in the copy, so its first Bind searches its own children and then puts the
// rest pose copied here over what it read from them.
Animator::Animator(const Animator& o)
    : Behaviour<Animator>(o),
      controllerName(o.controllerName),
      speed(o.speed),
      keepAnimatorStateOnDisable(o.keepAnimatorStateOnDisable),
      controller_(o.controller_),
      joints_(o.joints_) {
    // The rest pose travels with the copy (the source may be posed); the transforms are found again.
    for (Joint& j : joints_) j.transform = nullptr;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    controller_ = std::move(c);
    if (controller_) controllerName = controller_->name;
    // Joint indexes refer to the old controller's joint list, so the joints go with it, their rest
    // pose included.
    joints_.clear();
    bound_ = false;
    ResetPlayback();
}

// A failed lookup is not remembered, so a controller registered later is found by the next call.
// Once controller_ is set, controllerName is no longer consulted.
bool Animator::Resolve() const {
    if (!controller_ && !controllerName.empty()) controller_ = FindAnimatorController(controllerName);
    return controller_ != nullptr;
}

// Joints and binding survive, so the next Advance restarts in the default state without a new
// search of the model.
void Animator::ResetPlayback() {
    state_ = nullptr;
    clip_ = nullptr;
    time_ = 0;
    fresh_ = false;
    triggers_.clear();
    floats_.clear();
    blendLeft_ = blendTotal_ = 0;
    ++serial_;
}

void Animator::Rebind() {
    bound_ = false;
    Bind();
}

void Animator::Bind() {
    if (bound_ || !Resolve() || !GetObject()) return;
    const std::vector<std::string>& names = controller_->joints;
    std::vector<Joint> rest;
    // The model may be posed by now, so the rest pose saved by an earlier bind or copy is kept
    // aside for the comparison below.
    rest.swap(joints_);
    // Depth-first through the model; every object with a joint's name is posed (one per body).
    std::vector<Transform*> stack(GetTransform().Children().rbegin(), GetTransform().Children().rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        auto it = std::find(names.begin(), names.end(), t->GetObject()->name);
        if (it != names.end()) {
            Joint j;
            j.transform = t;
            j.id = t->GetObject()->GetId();
            j.index = static_cast<int>(it - names.begin());
            j.restPosition = t->LocalPosition();
            j.restRotation = t->LocalRotation();
            joints_.push_back(j);
        }
        // Pushed in reverse so that children pop in their own order. Old and new joints are
        // compared slot by slot, which needs the same walk order in each bind.
        for (auto c = t->Children().rbegin(); c != t->Children().rend(); ++c) stack.push_back(*c);
    }
    // Saved rest values win only when the joint count is unchanged, and then only in slots whose
    // joint index agrees. Elsewhere the values just read stand.
    if (rest.size() == joints_.size()) {
        for (size_t i = 0; i < rest.size(); ++i)
            if (rest[i].index == joints_[i].index) {
                joints_[i].restPosition = rest[i].restPosition;
                joints_[i].restRotation = rest[i].restRotation;
            }
    }
    // Sized by joint names, not by transforms found: Joint::index points into these, and several
    // transforms may share one index.
    pose_.Resize(names.size());
    from_.Resize(names.size());
    out_.Resize(names.size());
    bound_ = true;
}

void Animator::EnterState(const AnimatorState* s, float normalizedTime) {
    if (!s) return;
    bool hadState = state_ != nullptr;
    if (hadState && bound_ && controller_->blendTime > 0) {
        // out_ is the pose last shown, possibly itself in mid-fade, so interrupting one fade with
        // another does not jump.
        from_ = out_;
        blendTotal_ = blendLeft_ = controller_->blendTime;
    } else {
        blendTotal_ = blendLeft_ = 0;
    }
    state_ = s;
    clip_ = controller_->FindClip(s->clip);
    if (!clip_) Log::Error("animator state '%s' names a missing clip '%s'", s->name.c_str(), s->clip.c_str());
    // A start below 0 becomes 0, but one above 1 is kept: 2.5 on a looping clip starts in its
    // third pass.
    time_ = std::max(0.0f, normalizedTime);
    // Lets the first step fire events lying exactly on the start time, which the strict comparison
    // in FireEvents would otherwise skip.
    fresh_ = true;
    ++serial_;
}

void Animator::Play(const std::string& state, int, float normalizedTime) {
    if (!Resolve()) return;
    const AnimatorState* s = controller_->FindState(state);
    if (!s) {
        Log::Error("animator has no state '%s'", state.c_str());
        return;
    }
    Bind();
    EnterState(s, normalizedTime);
}

// Setting a pending trigger again does not move it to the back, and its place counts when Advance
// picks between several.
void Animator::SetTrigger(const std::string& trigger) {
    if (std::find(triggers_.begin(), triggers_.end(), trigger) == triggers_.end()) triggers_.push_back(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) {
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), trigger), triggers_.end());
}

bool Animator::GetBool(const std::string& trigger) const {
    return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

void Animator::SetFloat(const std::string& name, float value) {
    for (auto& [n, v] : floats_)
        if (n == name) {
            v = value;
            return;
        }
    floats_.emplace_back(name, value);
}

// A value from SetFloat hides the controller's starting value until ResetPlayback clears it.
float Animator::GetFloat(const std::string& name) const {
    for (auto& [n, v] : floats_)
        if (n == name) return v;
    if (Resolve()) {
        auto it = controller_->floats.find(name);
        if (it != controller_->floats.end()) return it->second;
    }
    return 0;
}

// Before any state is entered, this names the default state, the one Advance would enter.
const std::string& Animator::CurrentStateName() const {
    if (state_) return state_->name;
    if (Resolve())
        if (const AnimatorState* s = controller_->DefaultState()) return s->name;
    return EmptyName();
}

// A looping time of 2.25 gives 0.25 and exactly 2 gives 0, while a finished one-shot stays at 1.
float Animator::NormalizedTime() const {
    if (!clip_ || !clip_->loop) return static_cast<float>(std::min(time_, 1.0));
    return static_cast<float>(time_ - std::floor(time_));
}

void Animator::Advance(float dt) {
    if (!Resolve()) return;
    Bind();
    if (!state_) EnterState(controller_->DefaultState(), 0);
    if (!state_) return;

    // Every set trigger with a transition is consumed; the one set last decides the state.
    const AnimatorState* target = nullptr;
    for (size_t i = 0; i < triggers_.size();) {
        if (const AnimatorTransition* t = controller_->FindTransition(triggers_[i])) {
            // A missing target still uses up the trigger. A trigger without a transition stays set
            // until it is reset.
            if (const AnimatorState* s = controller_->FindState(t->target)) target = s;
            triggers_.erase(triggers_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (target) EnterState(target, 0);

    dt = std::max(0.0f, dt);
    if (clip_) {
        double rate = static_cast<double>(std::max(0.0f, speed)) * std::max(0.0f, state_->speed);
        // A parameter nobody defined reads 0 and so holds the clip still.
        if (!state_->speedParameter.empty()) rate *= std::max(0.0f, GetFloat(state_->speedParameter));
        double from = time_;
        // Seconds become passes: dt 0.1 at rate 2 on a 0.5 s clip adds 0.4. The lower bound on
        // length avoids dividing by zero.
        double to = from + dt * rate / std::max(1e-4f, clip_->length);
        if (!clip_->loop) to = std::min(to, 1.0);
        time_ = to;
        bool includeFrom = fresh_;
        fresh_ = false;
        // Taken after the state changes above, so a difference later can only come from an event
        // receiver.
        unsigned serial = serial_;
        FireEvents(from, to, includeFrom);
        // The serial is compared first because a receiver may have reset playback, leaving clip_
        // and state_ null.
        if (serial == serial_ && !clip_->loop && time_ >= 1.0 && !state_->returnTo.empty())
            EnterState(controller_->FindState(state_->returnTo), 0);
    }
    // The fade follows the Animator's speed but not the state's, and speed 0 freezes it.
    blendLeft_ = std::max(0.0f, blendLeft_ - dt * std::max(0.0f, speed));
    ApplyPose();
}

// Fires events in (from, to], so one on a step's edge is not repeated by the next step. Looping
// from 0.8 to 1.2 with events at 0.1 and 0.9 visits passes 0 and 1 and fires 0.9, then 1.1.
void Animator::FireEvents(double from, double to, bool includeFrom) {
    if (!clip_ || clip_->events.empty() || to < from) return;
    unsigned serial = serial_;
    const AnimationClip* clip = clip_;
    double first = std::floor(from), last = clip->loop ? std::floor(to) : 0;
    if (!clip->loop) first = 0;
    first = std::max(first, last - kMaxPassesPerStep);
    for (double pass = first; pass <= last; ++pass) {
        for (const AnimationEvent& e : clip->events) {
            double t = pass + e.time;
            bool after = includeFrom ? t >= from : t > from;
            if (!after || t > to) continue;
            Dispatch(e.id);
            // A receiver that changed the state ends this clip's events.
            if (serial != serial_) return;
        }
    }
}

// Receivers are gathered before the first is called, so components they add or remove cannot upset
// the walk up the parents.
void Animator::Dispatch(int id) {
    // Events fire every few frames per runner: the list keeps its room. A receiver may fire
    // another event from inside OnEventState, so each call takes its own slice of the list.
    static thread_local std::vector<std::pair<Component*, Id>> list;
    const size_t first = list.size();
    for (Object* o = GetObject(); o; o = o->Parent())
        for (auto& c : o->Components())
            if (dynamic_cast<AnimationEventReceiver*>(c.get())) list.emplace_back(c.get(), c->GetId());
    const size_t last = list.size();
    for (size_t i = first; i < last; ++i) {
        // Copied out of the list, since a nested Dispatch may grow it and move its storage.
        auto [c, cid] = list[i];
        if (IsAlive(cid)) dynamic_cast<AnimationEventReceiver*>(c)->OnEventState(id);
    }
    list.resize(first);
}

void Animator::ApplyPose() {
    if (!bound_ || !clip_) return;
    float frac = NormalizedTime();
    pose_.Clear();
    clip_->Sample(frac, pose_);
    if (blendLeft_ > 0 && blendTotal_ > 0) {
        float w = 1 - blendLeft_ / blendTotal_;
        // Eases both ends of the fade: a quarter of the way through, w goes from 0.25 to about
        // 0.16.
        w = w * w * (3 - 2 * w);
        for (size_t i = 0; i < out_.euler.size(); ++i) {
            out_.euler[i] = Lerp(from_.euler[i], pose_.euler[i], w);
            out_.offset[i] = Lerp(from_.offset[i], pose_.offset[i], w);
        }
    } else {
        out_ = pose_;
    }
    for (Joint& j : joints_) {
        // The id is tested before the transform is followed, because the object may have been
        // destroyed since Bind.
        if (!j.transform || !IsAlive(j.id) || !j.transform->GetObject()->ActiveInHierarchy()) continue;
        auto i = static_cast<size_t>(j.index);
        // Built from the rest pose each time, not from the current transform, so repeated calls do
        // not accumulate.
        j.transform->SetLocalRotation(j.restRotation * Quat::Euler(out_.euler[i]));
        j.transform->SetLocalPosition(j.restPosition + out_.offset[i]);
    }
}

void Animator::Serialize(Archive& a) {
    a("controller", controllerName);
    a("speed", speed);
    a("keepAnimatorStateOnDisable", keepAnimatorStateOnDisable);
}

void Animator::Awake() {
    triggers_.reserve(4);  // room for the usual pending triggers, taken at load rather than mid-level
    if (!Resolve()) {
        if (!controllerName.empty()) Log::Error("no animator controller named '%s'", controllerName.c_str());
        return;
    }
    // Enters the default state and poses the model before the first Update. Events at time 0 fire
    // here already.
    Advance(0);
}

void Animator::Update() { Advance(GameClock().DeltaTime()); }

void Animator::OnDisable() {
    if (!keepAnimatorStateOnDisable) ResetPlayback();
}

void RegisterAnimComponents() { ComponentRegistry::Add<Animator>(); }

}  // namespace eng
