// Builds objects from content files. A node is
//   {"name": "Stage", "id": "stage", "tag": "Untagged", "layer": "Default", "active": true,
//    "position": [x,y,z], "euler": [x,y,z], "scale": [x,y,z],
//    "components": [{"type": "StageController", "levelLimit": 5, "rewardRoom": "#room"}],
//    "children": [ ... ]}
// or {"prefab": "Characters/Guard", "overrides": [...], ...}. References are "#id" or a path of
// names from the file's roots. Scenes are {"objects": [nodes]}; templates are one node. A key
// that neither the loader nor the component reads is an error naming the file, the object path
// and the key; the rest of the file still loads. So is a template that includes itself, directly
// or through others: the node that would close the circle is not built.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/archive.h"
#include "core/world.h"

namespace eng {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Register(const std::string& type, Factory f);
    template <class T>
    static void Add() {
        Register(T::kTypeName, [] { return std::make_unique<T>(); });
    }
    static std::unique_ptr<Component> Create(const std::string& type);
};

// Layer names, at most 32. "Default" is layer 0.
namespace Layers {
int NameToLayer(const std::string& name);  // -1 when unknown
const std::string& LayerToName(int layer);
void Define(int layer, const std::string& name);
inline unsigned Mask(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
}  // namespace Layers

// A stored object hierarchy (never updated) that Instantiate copies.
struct Prefab {
    std::string path;
    Object* root = nullptr;
    Id rootId;  // tells whether `root` still lives without touching it (a cleared world frees it)
};

namespace Content {
// Folder of the content files; paths below are relative to it, without ".json".
void SetRoot(const std::string& dir);
const std::string& Root();
// Reads and parses a JSON file within the limits of every file read from outside (size, nesting);
// on failure `error` says why and false is returned.
bool ReadJson(const std::string& file, Json& out, std::string& error);
// Builds one node (and its children) under `parent`; returns the root or nullptr.
Object* Build(World& world, const Json& node, const std::string& file, Transform* parent = nullptr);
// Builds every root of a scene file into the active scene.
bool BuildScene(World& world, const std::string& sceneName);
// Loads "StageLevel/Level_3" once and keeps it; nullptr (with a logged error) when missing or bad.
const Prefab* LoadPrefab(World& world, const std::string& path);
// Forgets loaded templates (their objects go with World::Clear).
void ClearCache();
}  // namespace Content

}  // namespace eng
