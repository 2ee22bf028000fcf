/*
 * Gives objects a renderer that draws a given mesh, all with one shared white material.
 * AddVertexColourRenderer adds a new renderer at every call, while DressOnce reuses the one it
 * finds.
 */
#include "frame/procedural_model.h"

#include "render/material.h"

namespace game {

namespace {
void Draw(eng::MeshRenderer* r, std::shared_ptr<const eng::Mesh> mesh) {
    // Built at the first call and kept by this static, so later calls share the same instance.
    static const auto material = [] {
        auto mat = std::make_shared<eng::Material>();
        mat->name = "VertexColour";
        mat->color = {1, 1, 1, 1};
        return mat;
    }();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(material);
}
}  // namespace

eng::MeshRenderer* AddVertexColourRenderer(eng::Object* o, std::shared_ptr<const eng::Mesh> mesh) {
    auto* r = o->AddComponent<eng::MeshRenderer>();
    Draw(r, std::move(mesh));
    return r;
}

eng::MeshRenderer* DressOnce(eng::Object* o, std::shared_ptr<const eng::Mesh> mesh) {
    auto* r = o->GetComponent<eng::MeshRenderer>();
    // A mesh already set stays, along with its material.
    if (r && r->mesh) return r;
    if (!r) r = o->AddComponent<eng::MeshRenderer>();
    Draw(r, std::move(mesh));
    return r;
}

}  // namespace game
