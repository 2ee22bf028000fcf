/*
 * Each frame Tick fires the delayed calls whose game time has come and then resumes waiting
 * coroutines, while TickEndOfFrame resumes those held for the frame's end. Entries belong to an
 * owner and an interned name. Stopping or cancelling only sets a flag, because the lists may be in
 * the middle of a walk. Flagged sequences are erased by Sweep once no pass is running, flagged
 * calls after the call loop in Tick.
 */
#include "time/sequencer.h"

#include <algorithm>

#include "core/object.h"
#include "time/clock.h"

namespace eng {

namespace {
// The id is tested first: after the owner is destroyed its pointer must not be followed.
bool OwnerLive(Id ownerId, const Component* owner) {
    return IsAlive(ownerId) && owner->GetObject() && owner->GetObject()->ActiveInHierarchy();
}
}  // namespace

Sequencer::NameId Sequencer::Find(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<NameId>(i);
    return kNoName;
}

// An id is an index into names_, so entries there are never removed or reordered.
Sequencer::NameId Sequencer::Intern(std::string_view name) {
    NameId id = Find(name);
    if (id != kNoName) return id;
    names_.emplace_back(name);
    return static_cast<NameId>(names_.size() - 1);
}

void Sequencer::Start(Component* owner, std::string_view name, Co co) {
    // With a null owner even a waiting sequence is dropped: co still holds the coroutine frame and
    // destroys it.
    if (co.Done() || !owner) return;
    sequences_.push_back({owner, owner->GetId(), Intern(name), std::move(co)});
}

void Sequencer::Stop(Component* owner, std::string_view name) {
    NameId id = Find(name);
    if (id == kNoName) return;
    for (auto& s : sequences_)
        if (s.owner == owner && s.name == id) s.stopped = true;
    // During a pass this returns at once, and RunSequences sweeps when the pass ends.
    Sweep();
}

void Sequencer::StopAll(Component* owner) {
    for (auto& s : sequences_)
        if (s.owner == owner) s.stopped = true;
    Sweep();
}

bool Sequencer::IsRunning(const Component* owner, std::string_view name) const {
    // An unknown name needs no early return: stored ids come from Intern, so none equals kNoName.
    NameId id = Find(name);
    for (auto& s : sequences_)
        if (s.owner == owner && s.name == id && !s.stopped && !s.co.Done()) return true;
    return false;
}

Sequencer::Sequencer() {
    // Room for a crowded level's sequences, calls and their names, taken once.
    sequences_.reserve(256);
    calls_.reserve(256);
    names_.reserve(256);
}

void Sequencer::Invoke(Component* owner, std::string_view name, float delay, InlineFunction<void()> fn) {
    if (!owner) return;
    calls_.push_back({owner, owner->GetId(), Intern(name), GameClock().Time() + delay, std::move(fn)});
}

void Sequencer::CancelInvoke(Component* owner, std::string_view name) {
    NameId id = Find(name);
    if (id == kNoName) return;
    for (auto& c : calls_)
        if (c.owner == owner && c.name == id) c.cancelled = true;
}

void Sequencer::CancelAllInvokes(Component* owner) {
    for (auto& c : calls_)
        if (c.owner == owner) c.cancelled = true;
}

bool Sequencer::IsInvoking(const Component* owner, std::string_view name) const {
    NameId id = Find(name);
    for (auto& c : calls_)
        if (c.owner == owner && c.name == id && !c.cancelled) return true;
    return false;
}

void Sequencer::RunSequences(bool endOfFrame) {
    // While depth_ is above zero Sweep does nothing, so a Stop from inside a sequence cannot shift
    // the entries this loop indexes.
    ++depth_;
    // Index loop: sequences started while others run are appended and wait for their own turn.
    size_t n = sequences_.size();
    for (size_t i = 0; i < n && i < sequences_.size(); ++i) {
        Sequence& s = sequences_[i];
        if (s.stopped) continue;
        // Switching the object off ends the sequence for good rather than pausing it.
        if (!OwnerLive(s.ownerId, s.owner)) { s.stopped = true; continue; }
        bool waitsForEnd = s.co.CurrentWait() == WaitKind::EndOfFrame;
        if (waitsForEnd != endOfFrame) continue;
        s.running = true;
        // Ticking may append to sequences_, so re-find the entry by index afterwards.
        bool done = sequences_[i].co.Tick();
        sequences_[i].running = false;
        if (done) sequences_[i].stopped = true;
    }
    --depth_;
    Sweep();
}

void Sequencer::Tick() {
    double now = GameClock().Time();
    // Calls added by a running fn lie beyond n, so even one with no delay waits for the next Tick.
    size_t n = calls_.size();
    for (size_t i = 0; i < n && i < calls_.size(); ++i) {
        if (calls_[i].cancelled) continue;
        // Only the owner's life counts here: unlike sequences, calls still fire while its object
        // is switched off.
        if (!IsAlive(calls_[i].ownerId)) { calls_[i].cancelled = true; continue; }
        if (calls_[i].at > now + 1e-9) continue;
        // Flagged before fn runs, so fn can Invoke its own name again and only the new entry
        // counts as pending.
        calls_[i].cancelled = true;
        // Moved out because fn may call Invoke, which can reallocate calls_ under a function still
        // running.
        auto fn = std::move(calls_[i].fn);
        if (fn) fn();
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled; }),
                 calls_.end());
    RunSequences(false);
}

void Sequencer::TickEndOfFrame() { RunSequences(true); }

void Sequencer::Sweep() {
    if (depth_ > 0) return;
    // A sequence that stops itself is still on the stack; its frame is destroyed on a later sweep.
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                    [](const Sequence& s) { return s.stopped && !s.running; }),
                     sequences_.end());
}

// Destroys the coroutine frames at once without looking at depth_, so call it only when no
// sequence is running.
void Sequencer::Clear() {
    sequences_.clear();
    calls_.clear();
}

Sequencer& GameSequencer() {
    static Sequencer s;
    return s;
}

}  // namespace eng
