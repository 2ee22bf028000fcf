// The renderer's named assets and content types: the stock meshes content names ("Cube",
// "Sphere", ...), meshes and materials kept alive for the run, the built-in effect pictures, and
// the component types (MeshRenderer, Camera, ParticleSystem, TrailRenderer) content can create.
#pragma once
#include <memory>
#include <string>

#include "render/material.h"
#include "render/mesh.h"
#include "render/texture.h"

namespace eng {

// "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "Cone", "Disc"; safe to call again.
void RegisterPrimitiveMeshes();
// Lets content files create the render components by type name.
void RegisterRenderComponents();

// Keeps the asset alive for the run and names it in AssetTable<Mesh> / AssetTable<Material>.
void AddMesh(const std::string& name, std::shared_ptr<const Mesh> mesh);
void AddMaterial(const std::string& name, std::shared_ptr<Material> material);
// The shared handle of a named asset: one added here, else one from the asset table (shared as
// it is, so editing it changes every renderer that uses it). nullptr when nothing has the name.
std::shared_ptr<const Mesh> FindMesh(const std::string& name);
std::shared_ptr<Material> FindMaterial(const std::string& name);

// Pictures the effects use, made at first use; also named in AssetTable<Texture> by
// RegisterRenderComponents ("ParticleSoft", "ParticleDot", "ParticleBanknote", "BlobShadow").
enum class BuiltinTexture { Soft, Dot, Banknote, BlobShadow };
const Texture* GetBuiltinTexture(BuiltinTexture which);

}  // namespace eng
