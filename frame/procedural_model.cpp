#include "frame/procedural_model.h"

#include "render/material.h"

namespace game {

eng::MeshRenderer* AddVertexColourRenderer(eng::Object* o, std::shared_ptr<const eng::Mesh> mesh) {
    static const auto material = [] {
        auto mat = std::make_shared<eng::Material>();
        mat->name = "VertexColour";
        mat->color = {1, 1, 1, 1};
        return mat;
    }();
    auto* r = o->AddComponent<eng::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(material);
    return r;
}

}  // namespace game
