// The factory hall's props in the house look, each a flat-shaded mesh of primitive shapes built
// when it wakes: the machines standing in the hall (a press with its hopper, pipe and gauge, a
// stack of crates, a conveyor with its boxes), the painted walls with their hazard stripe, and the
// lead huggy's grin and fur tufts worn over the hunters' model. Content places them by component
// and gives the solid parts their own colliders.
#pragma once
#include "core/archive.h"
#include "core/math.h"
#include "core/object.h"

namespace game {

class FactoryPropModel : public eng::Behaviour<FactoryPropModel> {
public:
    static constexpr const char* kTypeName = "FactoryPropModel";
    enum Kind { Press = 0, Crates = 1, Conveyor = 2, Wall = 3 };
    int kind = Press;
    eng::Vec3 size{2, 2, 2};  // metres: the footprint and height, pivot at the middle of the base
    int accent = 0;           // index into the props' accent colours, wrapping
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

// Worn by a huggy: a wide grin of teeth, round eyes and tufts of fur, sized to the model's scale.
class HuggyFaceModel : public eng::Behaviour<HuggyFaceModel> {
public:
    static constexpr const char* kTypeName = "HuggyFaceModel";
    float height = 2.85f;  // metres to the top of the head of the huggy it dresses
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

void RegisterFactoryModels();

}  // namespace game
