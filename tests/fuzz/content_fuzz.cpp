// Content files: the input is read as a scene and as a template of a content folder that also
// holds the committed content (so its templates can be placed and overridden), built into the
// game's world with the engine's components registered, copied, run for one frame (where the
// components first use what they read) and cleared away.
#include <cstdint>
#include <filesystem>
#include <string>

#include "anim/animator.h"
#include "core/content.h"
#include "core/world.h"
#include "fuzz_support.h"
#include "nav/nav_components.h"
#include "nav/nav_crowd.h"
#include "physics/physics_world.h"
#include "render/render_assets.h"
#include "time/sequencer.h"
#include "tween/tweens.h"
#include "ui/widgets.h"

namespace {
std::string gScene;  // where the input goes: <root>/scenes/Fuzz.json

void ClearWorld() {
    eng::GameWorld().Clear();
    eng::Physics().Clear();
    eng::GameNavCrowd().Clear();
    eng::GameSequencer().Clear();
    eng::TweenEngine().KillAll();
    eng::Content::ClearCache();
    eng::AssetTable<eng::Prefab>::Clear();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    namespace fs = std::filesystem;
    std::string root = fuzz::FreshDir("content");
    for (const fs::directory_entry& e : fs::directory_iterator(RECESS_CONTENT_DIR))
        if (e.is_directory() && e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), root + "/" + e.path().filename().string());
    fs::create_directories(root + "/scenes");
    gScene = root + "/scenes/Fuzz.json";
    eng::Content::SetRoot(root);

    eng::TweenEngine().Init(2000);
    eng::RegisterPrimitiveMeshes();
    eng::RegisterRenderComponents();
    eng::RegisterUiComponents();
    eng::RegisterPhysicsComponents();
    eng::RegisterNavComponents();
    eng::RegisterAnimComponents();
    // The layer names the committed content uses; the game defines the rest.
    eng::Layers::Define(13, "Character");
    eng::Layers::Define(9, "Victim");
    eng::World& world = eng::GameWorld();
    eng::AssetTable<eng::Prefab>::SetLoader([&world](const std::string& path) { return eng::Content::LoadPrefab(world, path); });
    world.SetPhysicsStep([](float dt) {
        eng::Physics().Step(dt);
        eng::GameNavCrowd().Step(dt);
    });
    world.SetTweenUpdate([](float scaled, float real) { eng::TweenEngine().Update(scaled, real); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile(gScene, data, size);
    eng::World& world = eng::GameWorld();
    eng::Content::BuildScene(world, "Fuzz");
    if (const eng::Prefab* p = eng::Content::LoadPrefab(world, "scenes/Fuzz")) world.Instantiate(*p->root);
    world.Frame(1.0f / 60);
    ClearWorld();
    return 0;
}
