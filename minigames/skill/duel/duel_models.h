// The duel's props in the house look, each one flat-shaded mesh built from primitive shapes: the
// thrown piece (a folded paper tile, or a rock, paper, scissors card with its sign) whose two
// faces differ in colour so a turned-over piece reads at a glance, and the aiming marker (a ring
// on the ground under the piece it carries). Content places them by component; each builds its
// renderer on its own object when it wakes (a copy keeps the one it got).
#pragma once
#include "core/archive.h"
#include "core/math.h"
#include "core/object.h"

namespace game {

// A piece `size` across (x), thick (y) and deep (z), centred on its object, top face up.
class DuelPieceModel : public eng::Behaviour<DuelPieceModel> {
public:
    static constexpr const char* kTypeName = "DuelPieceModel";
    eng::Vec3 size{0.36f, 0.04f, 0.36f};  // metres
    int style = 0;  // 0 a folded paper tile, 1 a card with a hand sign
    int side = 0;   // 0 the player's colours (teal over yellow), 1 Red's (pink over blue)
    int sign = 0;   // cards: 0 rock, 1 paper, 2 scissors
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

// The marker: a ring `radius` wide lying `drop` metres below its object, where the piece it
// carries will land.
class DuelAimModel : public eng::Behaviour<DuelAimModel> {
public:
    static constexpr const char* kTypeName = "DuelAimModel";
    float radius = 0.3f;  // metres
    float drop = 0.8f;    // metres from the object down to the ground
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

}  // namespace game
