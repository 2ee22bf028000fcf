// Runs the sequences and the calls scheduled by name that belong to behaviours. Everything here
// dies with its owner: once the owner is destroyed its entries are dropped without running.
// Sequences also stop when the owner's object is switched off.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/id.h"
#include "core/inline_function.h"
#include "time/co.h"

namespace eng {

class Component;

class Sequencer {
public:
    Sequencer();
    // `co` has already run its first steps; it is kept only if it is still waiting.
    void Start(Component* owner, std::string name, Co co);
    // Stops every running sequence of that name on that owner (safe from inside it).
    void Stop(Component* owner, const std::string& name);
    void StopAll(Component* owner);
    bool IsRunning(const Component* owner, const std::string& name) const;

    // Calls `fn` after `delay` seconds of game time, unless cancelled by name first.
    void Invoke(Component* owner, std::string name, float delay, InlineFunction<void()> fn);
    void CancelInvoke(Component* owner, const std::string& name);
    void CancelAllInvokes(Component* owner);
    bool IsInvoking(const Component* owner, const std::string& name) const;

    // Once per frame after the tweens; the end pass resumes sequences waiting for the frame's end.
    void Tick();
    void TickEndOfFrame();
    void Clear();
    size_t RunningCount() const { return sequences_.size(); }

private:
    struct Sequence {
        Component* owner;
        Id ownerId;
        std::string name;
        Co co;
        bool stopped = false;
        bool running = false;
    };
    struct Call {
        Component* owner;
        Id ownerId;
        std::string name;
        double at;
        InlineFunction<void()> fn;  // held in place: scheduling a call does not allocate
        bool cancelled = false;
    };
    void RunSequences(bool endOfFrame);
    void Sweep();
    std::vector<Sequence> sequences_;
    std::vector<Call> calls_;
    int depth_ = 0;  // > 0 while sequences run, so removal waits
};

Sequencer& GameSequencer();

}  // namespace eng
