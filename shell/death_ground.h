// The floor shown behind the loss screen; switched on by the stage after a loss.
#pragma once
#include "core/archive.h"
#include "core/ref.h"

namespace game {

class DeathGround : public eng::Behaviour<DeathGround> {
public:
    static constexpr const char* kTypeName = "DeathGround";
    eng::Ref<eng::Object> camPlaceholder;
    void Serialize(eng::Archive& a) override { a("camPlaceholder", camPlaceholder); }
};

}  // namespace game
