// The hazards' looks in the house style, shared by every kind that scatters them: the round bomb
// (a dark ball with a brass cap, a fuse and a red warning light) that sits on the ground. It fills
// the MeshRenderer on its object when it wakes, or adds one.
#pragma once
#include "core/archive.h"
#include "core/object.h"

namespace game {

class GroundBombModel : public eng::Behaviour<GroundBombModel> {
public:
    static constexpr const char* kTypeName = "GroundBombModel";
    float radius = 0.3f;  // metres, the ball; its pivot sits on the ground under it
    void Serialize(eng::Archive& a) override { a("radius", radius); }
    void Awake() override;
};

}  // namespace game
