// Cups and balls' props in the house look: the upturned cup (a tapered shell with a rim at its
// mouth and a knob on top, in one of the house colours), the little pile of balls that hides
// under one of them, and the animator controller that lifts a cup's shell to show what is under
// it and sets it down again. Each fills the MeshRenderer on its object when it wakes, or adds one.
#pragma once
#include "core/archive.h"
#include "core/object.h"

namespace game {

// The shell of a cup standing mouth down, its pivot at the middle of the mouth: `radius` across
// the mouth, `height` tall.
class CupModel : public eng::Behaviour<CupModel> {
public:
    static constexpr const char* kTypeName = "CupModel";
    float radius = 0.28f;  // metres, at the mouth
    float height = 0.5f;   // metres
    int colour = 0;        // 0 red, 1 teal, 2 yellow, 3 lilac
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

// Three balls in a little pile, their pivot on the table under the middle of the pile.
class BallsModel : public eng::Behaviour<BallsModel> {
public:
    static constexpr const char* kTypeName = "BallsModel";
    float radius = 0.07f;  // metres, each ball
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

// The animator controller of the cups ("ShellGameCup"): "idle" holds the shell down; "reveal"
// lifts the shell ("Shell") up and tips it back, and holds it there; "cover" sets it down.
void RegisterCupAnimation();

}  // namespace game
