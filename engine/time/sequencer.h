// Runs the sequences and the calls scheduled by name that belong to behaviours. Everything here
// dies with its owner: once the owner is destroyed its entries are dropped without running.
// Sequences also stop when the owner's object is switched off.
#pragma once
#include <functional>
#include <cstdint>
#include <string>
#include <string_view>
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
    void Start(Component* owner, std::string_view name, Co co);
    // Stops every running sequence of that name on that owner (safe from inside it).
    void Stop(Component* owner, std::string_view name);
    void StopAll(Component* owner);
    bool IsRunning(const Component* owner, std::string_view name) const;

    // Calls `fn` after `delay` seconds of game time, unless cancelled by name first.
    void Invoke(Component* owner, std::string_view name, float delay, InlineFunction<void()> fn);
    void CancelInvoke(Component* owner, std::string_view name);
    void CancelAllInvokes(Component* owner);
    bool IsInvoking(const Component* owner, std::string_view name) const;

    // Once per frame after the tweens; the end pass resumes sequences waiting for the frame's end.
    void Tick();
    void TickEndOfFrame();
    void Clear();
    size_t RunningCount() const { return sequences_.size(); }

private:
    // Names are kept once each, in names_: starting, calling or cancelling by name allocates
    // nothing after a name's first use.
    using NameId = uint32_t;
    static constexpr NameId kNoName = ~NameId{0};
    NameId Intern(std::string_view name);
    NameId Find(std::string_view name) const;  // kNoName for a name never used

    struct Sequence {
        Component* owner;
        Id ownerId;
        NameId name;
        Co co;
        bool stopped = false;
        bool running = false;
    };
    struct Call {
        Component* owner;
        Id ownerId;
        NameId name;
        double at;
        InlineFunction<void()> fn;  // held in place: scheduling a call does not allocate
        bool cancelled = false;
    };
    void RunSequences(bool endOfFrame);
    void Sweep();
    std::vector<Sequence> sequences_;
    std::vector<Call> calls_;
    std::vector<std::string> names_;
    int depth_ = 0;  // > 0 while sequences run, so removal waits
};

Sequencer& GameSequencer();

}  // namespace eng
