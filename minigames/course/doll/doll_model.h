// The giant doll of red light, green light: a girl about 8.5 m tall in a pinafore dress with
// pigtails, built from primitive meshes, pivot at her feet, facing +z. Her head is its own object
// that turns about its up axis, and her two eyes double as gun muzzles; they glow red while she
// watches the field.
#pragma once
#include <memory>
#include <vector>

#include "core/archive.h"
#include "core/ref.h"
#include "core/world.h"
#include "render/components.h"

namespace game {

struct DollLook {
    float height = 8.5f;  // metres from the soles to the top of the head
};

struct DollParts {
    eng::Object* root = nullptr;
    eng::Object* head = nullptr;          // turns; its pivot is the neck
    std::vector<eng::Object*> eyes;       // left then right: the muzzles, the first is the sight line's start
    std::vector<eng::MeshRenderer*> eyeRenderers;  // each with a material of its own
};

// Builds the doll under `parent` (a root when null).
DollParts BuildDollModel(eng::World& world, eng::Transform* parent, const DollLook& look = {});

// Lets content place the doll: {"type": "DollModel", "height": 8.5}. The model is built under
// this object when it wakes (a template's copy builds its own); `head` and `eyes` are then set.
class DollModel : public eng::Behaviour<DollModel> {
public:
    static constexpr const char* kTypeName = "DollModel";
    DollLook look;
    eng::Ref<eng::Object> model, head;
    std::vector<eng::Ref<eng::Object>> eyes;

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    // Red glowing eyes while watching, dark ones with a shine while not.
    void SetWatching(bool watching);
    bool IsWatching() const { return watching_; }

private:
    std::vector<eng::Ref<eng::MeshRenderer>> eyeRenderers_;
    bool watching_ = false;
};

}  // namespace game
