// Tug of war's props in the house look, built from primitive shapes into one flat-shaded mesh each:
// a raised platform in its team's colour with a painted line at its edge, a length of twisted
// rope, and the rope's middle flag (a knot with a ribbon hanging down). Content places them by
// component; each builds its renderer on its own object when it wakes (a copy keeps the one it got).
#pragma once
#include "core/archive.h"
#include "core/math.h"
#include "core/object.h"

namespace game {

// A tower `size` across (x), high (y) and deep (z), pivot at the middle of its foot. The edge
// line runs along the face towards -z when `lineAtBack` is false, else along +z.
class TugPlatformModel : public eng::Behaviour<TugPlatformModel> {
public:
    static constexpr const char* kTypeName = "TugPlatformModel";
    eng::Vec3 size{5, 5, 8};  // metres
    int team = 0;              // 0: the player's side (teal), 1: the opponents' (pink)
    bool lineAtBack = false;
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

// One stretch of rope `length` metres long along z, centred on its object.
class TugRopeModel : public eng::Behaviour<TugRopeModel> {
public:
    static constexpr const char* kTypeName = "TugRopeModel";
    float length = 0.5f;  // metres
    void Serialize(eng::Archive& a) override { a("length", length); }
    void Awake() override;
};

// The marker tied to the rope's middle: its knot sits at the object, the ribbon hangs below.
class TugFlagModel : public eng::Behaviour<TugFlagModel> {
public:
    static constexpr const char* kTypeName = "TugFlagModel";
    float ribbon = 0.8f;  // metres the ribbon hangs
    void Serialize(eng::Archive& a) override { a("ribbon", ribbon); }
    void Awake() override;
};

}  // namespace game
