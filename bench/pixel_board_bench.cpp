// Building the largest pixel tile board of the content pictures, as a level does once at set-up:
// one tile copied from its template per opaque pixel (a body, a box collider tagged "PixelTile" and
// a renderer), a material per colour, every tile's neighbours. Taking the board down again is
// left out of the timing.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "core/content.h"
#include "core/log.h"
#include "core/world.h"
#include "frame/kit/pixel_map.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigidbody.h"
#include "render/components.h"
#include "render/image_file.h"
#include "render/render_assets.h"

namespace {

// The content picture with the most opaque pixels.
const eng::Texture* LargestPicture(int& tiles) {
    const eng::Texture* best = nullptr;
    tiles = 0;
    for (const char* name : {"Pictures/Island", "Pictures/Cross", "Pictures/Heart", "Pictures/Blocks"}) {
        const eng::Texture* t = eng::LoadContentPicture(name);
        if (!t) continue;
        int n = 0;
        for (size_t i = 3; i < t->rgba.size(); i += 4) n += t->rgba[i] != 0;
        if (n > tiles) best = t, tiles = n;
    }
    return best;
}

void BM_BuildPixelBoard(benchmark::State& state) {
    eng::Log::SetConsoleLevel(eng::LogLevel::Error);
    std::string savedRoot = eng::Content::Root();
    eng::Content::SetRoot(RECESS_CONTENT_DIR);
    int tiles = 0;
    const eng::Texture* picture = LargestPicture(tiles);
    if (!picture) {
        state.SkipWithError("no content picture");
        return;
    }
    eng::RegisterPrimitiveMeshes();
    {
        eng::World world;
        eng::Prefab tile;
        tile.root = world.CreateAsset("Tile");
        auto* cube = tile.root->AddComponent<game::PixelCube>();
        cube->rigid = tile.root->AddComponent<eng::Rigidbody>();
        cube->rigid->isKinematic = true;
        eng::Object* box = world.CreateObject("Box", &tile.root->GetTransform());
        box->GetTransform().SetLocalScale({1, 0.4f, 1});
        cube->col = box->AddComponent<eng::BoxCollider>();
        auto* look = box->AddComponent<eng::MeshRenderer>();
        look->mesh = eng::FindMesh("Cube");
        look->SetSharedMaterial(std::make_shared<eng::Material>());
        cube->meshRenderers.emplace_back(look);
        tile.rootId = tile.root->GetId();
        auto* map = world.CreateObject("PixelMap")->AddComponent<game::PixelMap3DController>();
        map->pixelCubeTemplate = eng::Asset<eng::Prefab>(&tile);

        long allocs = 0;
        for (auto _ : state) {
            long before = bench::AllocationCount();
            map->GenerateMap(picture, {0, 0, 0});
            allocs += bench::AllocationCount() - before;
            benchmark::DoNotOptimize(map->ListPixelCubes.data());
            state.PauseTiming();
            map->ClearMap();
            world.Frame(0.02f);
            state.ResumeTiming();
        }
        state.counters["tiles"] = tiles;
        state.counters["allocs/board"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
        world.Clear();
        eng::Physics().Clear();
    }
    eng::Content::SetRoot(savedRoot);
}
BENCHMARK(BM_BuildPixelBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
