// What every procedural model of the game shares: meshes drawn in their own vertex colours with
// one flat-shaded material, so characters, the doll and every kind's props light alike.
#pragma once
#include <memory>

#include "render/components.h"
#include "render/mesh.h"

namespace game {

// A renderer drawing `mesh` in its own vertex colours, with the one material the models share.
eng::MeshRenderer* AddVertexColourRenderer(eng::Object* o, std::shared_ptr<const eng::Mesh> mesh);

}  // namespace game
