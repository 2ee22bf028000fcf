// Marble play's props in the house look, each a flat-shaded mesh of primitive shapes: the glass
// marble with a coloured twist inside (one of a few colours, so the marbles of a set tell apart),
// the hole lined with boards, and the glow over it whose colour the level animates. Content
// places them by component; each builds its renderer on its own object when it wakes.
#pragma once
#include "core/archive.h"
#include "core/math.h"
#include "core/object.h"

namespace game {

class MarbleModel : public eng::Behaviour<MarbleModel> {
public:
    static constexpr const char* kTypeName = "MarbleModel";
    float radius = 0.12f;  // metres
    int colour = 0;        // index into the marbles' palette, wrapping
    void Serialize(eng::Archive& a) override;
    void Awake() override;
    // Repaints this marble (a copy shares its original's mesh until then).
    void SetColourIndex(int index);
    static int PaletteSize();
    // Builds the look of every colour at this size now, so later marbles are painted in no time.
    void PrepareColours() const;
};

// A square hole `size` across and `depth` deep, its pivot at the middle of its mouth: the walls
// and the floor inside, and a frame of boards round the mouth.
class MarbleHoleModel : public eng::Behaviour<MarbleHoleModel> {
public:
    static constexpr const char* kTypeName = "MarbleHoleModel";
    float size = 0.7f, depth = 0.4f;  // metres
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

// A flat frame of light just above the hole's boards, `size` across inside: drawn unlit in the
// colour of its own material, which starts clear.
class MarbleGlowModel : public eng::Behaviour<MarbleGlowModel> {
public:
    static constexpr const char* kTypeName = "MarbleGlowModel";
    float size = 0.7f;    // metres, the hole's mouth
    float width = 0.22f;  // metres of the frame
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

}  // namespace game
