// Tik tak boom's props in the house look, each a flat-shaded mesh of primitive shapes built when
// it wakes: the bomb (a round dark shell with a yellow band, a clock face strapped on and a fuse),
// the arrow that spins on the floor to pick the first holder, and the ring that marks a holder.
#pragma once
#include "core/archive.h"
#include "core/object.h"

namespace game {

// The bomb, `radius` metres, its pivot at its middle.
class BombModel : public eng::Behaviour<BombModel> {
public:
    static constexpr const char* kTypeName = "BombModel";
    float radius = 0.3f;
    void Serialize(eng::Archive& a) override { a("radius", radius); }
    void Awake() override;
};

// An arrow `length` metres long lying flat, pointing along +z from its pivot at the tail's end.
class BombArrowModel : public eng::Behaviour<BombArrowModel> {
public:
    static constexpr const char* kTypeName = "BombArrowModel";
    float length = 3;
    void Serialize(eng::Archive& a) override { a("length", length); }
    void Awake() override;
};

// A flat ring on the floor, `radius` metres; drawn in its own material's colour so it can fade.
class ChosenRingModel : public eng::Behaviour<ChosenRingModel> {
public:
    static constexpr const char* kTypeName = "ChosenRingModel";
    float radius = 0.8f;
    void Serialize(eng::Archive& a) override { a("radius", radius); }
    void Awake() override;
};

}  // namespace game
