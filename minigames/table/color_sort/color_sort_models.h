// Colour sort's props in the house look, flat-shaded meshes of primitive shapes: the glossy ball in
// each of the six colours, the upright glass tube with its coloured foot and rim, the tiered stand
// the tubes are set out on, and the pointing hand of the tutorial. Content places the tube, stand
// and hand by component; each builds its renderers on its own object when it wakes.
#pragma once
#include <memory>

#include "core/archive.h"
#include "core/math.h"
#include "core/object.h"

namespace eng { struct Mesh; }

namespace game {

// The ball of colour `colour` (0..5, wrapping), `radius` metres, its centre at the origin.
std::shared_ptr<const eng::Mesh> ColorSortBallMesh(int colour, float radius);
// A colour's face as the balls wear it (for the display's pictures and the tests).
eng::Color ColorSortBallColour(int colour);

// A tube `height` tall, of inner radius `radius`, standing on its foot at the origin: the foot
// and the rim in `accent` (an index into the house colours), the glass between them see-through.
class ColorSortTubeModel : public eng::Behaviour<ColorSortTubeModel> {
public:
    static constexpr const char* kTypeName = "ColorSortTubeModel";
    float radius = 0.2f, height = 1.62f;  // metres
    int accent = 0;
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

// A stand for `rows` rows of tubes, `width` wide: a bench `base` high and `depth` deep for the
// first, and a shelf a `step` higher and a `depth` further back (along +z) for each next one. Its
// foot is at the origin; row r stands at height base + r * step, r * depth back.
class ColorSortStandModel : public eng::Behaviour<ColorSortStandModel> {
public:
    static constexpr const char* kTypeName = "ColorSortStandModel";
    int rows = 2;
    float width = 3.2f, step = 1.0f, depth = 1.0f, base = 0.8f;  // metres; base: the first step's height
    int accent = 0;
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

// A gloved hand pointing down, its fingertip at the origin; it bobs as if tapping.
class ColorSortHandModel : public eng::Behaviour<ColorSortHandModel> {
public:
    static constexpr const char* kTypeName = "ColorSortHandModel";
    float scale = 1;
    void Serialize(eng::Archive& a) override { a("scale", scale); }
    void Awake() override;
};

}  // namespace game
