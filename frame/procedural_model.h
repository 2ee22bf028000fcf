// What every procedural model of the game shares: meshes drawn in their own vertex colours with
// one flat-shaded material, so characters, the doll and every kind's props light alike.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "render/components.h"
#include "render/mesh.h"
#include "render/mesh_builders.h"

namespace game {

// A renderer drawing `mesh` in its own vertex colours, with the one material the models share.
eng::MeshRenderer* AddVertexColourRenderer(eng::Object* o, std::shared_ptr<const eng::Mesh> mesh);
// The same for a prop that builds its model on waking: a copy of it already draws what its
// original was given, so only an object that draws no mesh yet gets `mesh`.
eng::MeshRenderer* DressOnce(eng::Object* o, std::shared_ptr<const eng::Mesh> mesh);

// The pieces of one part of a model, merged into one mesh drawn in one call: unit shapes placed,
// sized, turned and coloured. Each model derives its own named pieces (a limb, a ring...) and keeps
// its own shapes at the detail it needs; the shapes must outlive the pieces.
class ModelPieces {
public:
    void Add(const eng::Mesh& shape, eng::Vec3 pos, eng::Vec3 size, eng::Color c, eng::Vec3 euler = {}) {
        Add(shape, pos, size, c, eng::Quat::Euler(euler));
    }
    void Add(const eng::Mesh& shape, eng::Vec3 pos, eng::Vec3 size, eng::Color c, eng::Quat rotation) {
        parts_.push_back({&shape, eng::Mat4::TRS(pos, rotation, size), c});
    }
    // A shape made for these pieces alone (a capsule of its own length, say), kept with them.
    const eng::Mesh& Own(eng::Mesh shape) {
        owned_.push_back(std::move(shape));
        return owned_.back();
    }
    bool Empty() const { return parts_.empty(); }
    std::shared_ptr<const eng::Mesh> Build(const std::string& name) const {
        auto m = std::make_shared<eng::Mesh>(eng::MergeMeshes(parts_));
        m->name = name;
        return m;
    }

private:
    std::vector<eng::MeshPart> parts_;
    std::deque<eng::Mesh> owned_;
};

}  // namespace game
