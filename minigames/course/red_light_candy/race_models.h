// The candy field's props in the house look, flat-shaded meshes of primitive shapes: a giant
// wrapped sweet lying across the lane (in place of a crate, and as solid), and a lollipop standing
// by the walls. Content places them by component; each builds its renderer when it wakes.
#pragma once
#include "core/archive.h"
#include "core/object.h"

namespace game {

// Fills the unit box about its pivot, so the object's scale is the sweet's size (metres): the
// fat body along x, a stripe or two round it, and the twisted wrapper ends to either side.
class WrappedCandyModel : public eng::Behaviour<WrappedCandyModel> {
public:
    static constexpr const char* kTypeName = "WrappedCandyModel";
    int colour = 0;  // index into the sweets' palette, wrapping
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

// A round swirled lollipop on a white stick, `height` metres tall, pivot at the stick's foot.
class LollipopModel : public eng::Behaviour<LollipopModel> {
public:
    static constexpr const char* kTypeName = "LollipopModel";
    float height = 4;  // metres
    int colour = 0;
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

}  // namespace game
