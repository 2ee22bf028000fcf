// Candy carve's props in the house look. A flat round honey candy is cut into separate pieces, each
// its own mesh: the pieces of the shape pressed into it (a sector of the shape each), the ring of
// pieces along the shape's pressed outline, and the outer pieces between the ring and the rim. A
// piece's pivot is its own middle, so it tumbles about itself once it breaks away. Also the box a
// candy lies in (a tray and its lid, separate so the lid can open) and the pointing hand of the
// tutorial. Each fills the MeshRenderer on its object when it wakes, or adds one.
#pragma once
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/math.h"
#include "core/object.h"

namespace game {

// The shapes a candy can carry: "Circle", "Triangle", "Star", "Heart", "Umbrella".
// The outline as a closed polygon about the candy's centre (x right, y = world z away from the
// viewer), `size` metres from the centre to its farthest point; empty for an unknown name.
std::vector<eng::Vec2> CandyShapeOutline(const std::string& shape, float size);
// How far the outline lies from the centre in the direction `angle` (radians from +z towards +x).
float OutlineRadius(const std::vector<eng::Vec2>& outline, float angle);

enum class CandyPart { Shape = 0, Outline = 1, Outer = 2 };

// One piece: part `part`, number `index` of `count` of that part, of a candy `radius` across
// from the centre with `shape` of `size` pressed into it along a groove `band` wide.
class CandyPieceModel : public eng::Behaviour<CandyPieceModel> {
public:
    static constexpr const char* kTypeName = "CandyPieceModel";
    std::string shape = "Circle";
    int part = 0;             // CandyPart
    int index = 0, count = 1;
    float radius = 1.1f;      // metres, the candy's rim
    float size = 0.55f;       // metres, the shape's reach
    float band = 0.18f;       // metres, the groove's width along the radius
    float thickness = 0.08f;  // metres
    // A point well inside the piece's top face, in its own space (where a finger lands on it).
    eng::Vec3 inside;

    void Serialize(eng::Archive& a) override;
    void Awake() override;

    // The piece's top outline in the candy's space: pairs of inner and outer points along it.
    struct Strip {
        std::vector<eng::Vec2> inner, outer;
        eng::Vec2 inside;
    };
    static Strip Build(const std::string& shape, CandyPart part, int index, int count, float radius, float size,
                       float band);
};

// The open tray a candy lies in: a floor and four low walls, `size` across (x, z) and `height`
// high, its pivot at the middle of its foot.
class CandyTrayModel : public eng::Behaviour<CandyTrayModel> {
public:
    static constexpr const char* kTypeName = "CandyTrayModel";
    eng::Vec3 size{2.7f, 0.35f, 2.7f};
    int colour = 0;  // the box's print: 0 teal, 1 pink, 2 yellow, 3 lilac
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

// The tray's lid, a shallow box with a bow on top, pivot at the middle of its underside.
class CandyLidModel : public eng::Behaviour<CandyLidModel> {
public:
    static constexpr const char* kTypeName = "CandyLidModel";
    eng::Vec3 size{2.8f, 0.3f, 2.8f};
    int colour = 0;
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

// A white gloved hand pointing down, its fingertip at the pivot.
class CandyHandModel : public eng::Behaviour<CandyHandModel> {
public:
    static constexpr const char* kTypeName = "CandyHandModel";
    float scale = 1;
    void Serialize(eng::Archive& a) override { a("scale", scale); }
    void Awake() override;
};

// The animator controller of the boxes ("CandyBox"): "Closed", then "Open", whose lid ("Top")
// lifts and swings away and raises event 0 as it leaves the tray.
void RegisterCandyBoxAnimation();

}  // namespace game
