// The floor shown behind the loss screen: when switched on it calls the camera over and its
// texture scrolls a little every frame.
#pragma once
#include "core/archive.h"
#include "core/ref.h"
#include "render/components.h"

namespace game {

class DeathGround : public eng::Behaviour<DeathGround> {
public:
    static constexpr const char* kTypeName = "DeathGround";
    eng::Vec2 backgroundSpeed{0, 1};
    eng::Ref<eng::MeshRenderer> groundMesh;
    eng::Ref<eng::Object> camPlaceholder;
    eng::Vec2 texOffset;
    float texScrollingSpeedRatio = 0.001f;
    void Serialize(eng::Archive& a) override;
    void Start() override;
    void Update() override;
};

}  // namespace game
