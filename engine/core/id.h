// Generational ids that tell whether an object or component still exists.
// Every Object and Component is Tracked; a Ref, a tween or a sequence keeps the Id of what it
// points at and asks IsAlive before touching it, so a destroyed target is skipped, never used.
#pragma once
#include <cstdint>

namespace eng {

struct Id {
    uint32_t index = 0;
    uint32_t gen = 0;  // 0 = no object
    constexpr bool operator==(const Id&) const = default;
    constexpr explicit operator bool() const { return gen != 0; }
};

// True while the object that was given `id` has not been destroyed.
bool IsAlive(Id id);

class Tracked {
public:
    Tracked();
    Tracked(const Tracked&);             // a copy is a new object with a new id
    Tracked& operator=(const Tracked&);  // keeps this object's own id
    virtual ~Tracked();
    Id GetId() const { return id_; }
    // A small integer unique for the run, for "count each object once" rules.
    int GetInstanceID() const { return instanceId_; }

private:
    Id id_;
    int instanceId_;
};

}  // namespace eng
