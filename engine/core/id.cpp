/*
 * Gives Tracked objects ids made of a slot index and a generation, and answers whether an id is
 * still current. Construction takes a slot and destruction frees it for reuse. IsAlive checks an
 * id against the one process-wide set of tables that both of them update.
 */
#include "core/id.h"

#include <vector>

namespace eng {
namespace {

struct Slots {
    std::vector<uint32_t> gens{0};  // slot 0 is never used, so Id{} is never alive
    std::vector<uint32_t> alive{0};
    std::vector<uint32_t> freeList;
    int nextInstance = 1;
};

Slots& S() {
    static Slots s;
    return s;
}

Id Acquire() {
    Slots& s = S();
    uint32_t index;
    if (!s.freeList.empty()) {
        index = s.freeList.back();
        s.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(s.gens.size());
        s.gens.push_back(0);
        s.alive.push_back(0);
    }
    uint32_t gen = s.gens[index] + 1;
    // Generation 0 means no object, so a counter that wraps goes on to 1.
    if (gen == 0) gen = 1;
    s.gens[index] = gen;
    s.alive[index] = 1;
    return {index, gen};
}

void Release(Id id) {
    Slots& s = S();
    if (id.index == 0 || id.index >= s.gens.size() || s.gens[id.index] != id.gen) return;
    // The generation stays as it is until the slot is reused, so this flag alone makes the old id
    // test false.
    s.alive[id.index] = 0;
    s.freeList.push_back(id.index);
}

}  // namespace

bool IsAlive(Id id) {
    const Slots& s = S();
    return id.index != 0 && id.index < s.gens.size() && s.gens[id.index] == id.gen &&
           s.alive[id.index] != 0;
}

Tracked::Tracked() : id_(Acquire()), instanceId_(S().nextInstance++) {}
Tracked::Tracked(const Tracked&) : Tracked() {}
Tracked& Tracked::operator=(const Tracked&) { return *this; }
Tracked::~Tracked() { Release(id_); }

}  // namespace eng
