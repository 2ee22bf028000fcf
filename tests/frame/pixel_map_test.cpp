// The pixel tile board on small pictures drawn in the test: where tiles go and which cells hold
// them, the neighbours each tile knows, one material per exact colour, the still tiles a board
// starts with, a second board replacing the first; the content pictures as boards a crowd can
// cross; and a character finding the tile under it and walking to the next one.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../shell/character_scene.h"
#include "core/content.h"
#include "core/world.h"
#include "frame/kit/pixel_map.h"
#include "frame/kit/register.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigidbody.h"
#include "render/components.h"
#include "render/render_assets.h"
#include "render/texture.h"
#include "ui/text_mesh.h"

namespace game {
namespace {

using eng::Color;
using eng::Vec3;

constexpr int kTileLayer = 20;

// A picture from rows of letters, top row first: '.' is a fully transparent pixel, other letters
// pick a colour of `palette`.
eng::Texture Picture(const std::vector<std::string>& rows, const std::map<char, std::array<uint8_t, 4>>& palette = {}) {
    std::map<char, std::array<uint8_t, 4>> colours = {
        {'a', {240, 214, 164, 255}}, {'b', {46, 178, 160, 255}}, {'c', {245, 90, 140, 255}}};
    for (auto& [k, v] : palette) colours[k] = v;
    eng::Texture t;
    t.height = static_cast<int>(rows.size());
    t.width = static_cast<int>(rows[0].size());
    for (const std::string& row : rows)
        for (char ch : row) {
            std::array<uint8_t, 4> px = ch == '.' ? std::array<uint8_t, 4>{0, 0, 0, 0} : colours.at(ch);
            t.rgba.insert(t.rgba.end(), px.begin(), px.end());
        }
    return t;
}

// The cells ("x,y") of the tiles in a list, in order.
std::vector<std::string> Labels(const std::vector<eng::Ref<PixelCube>>& cubes) {
    std::vector<std::string> out;
    for (auto& c : cubes) out.push_back(c->txtIndex ? c->txtIndex->text : "?");
    return out;
}

// A board controller with a tile like a level's: a flat box tagged "PixelTile" on its own layer,
// a body, a renderer and a label, on a base material that is not plain white.
class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::RegisterPrimitiveMeshes();
        // A template, never live: its collider takes no part in physics.
        tile.root = world.CreateAsset("Tile");
        eng::Object* t = tile.root;
        t->GetTransform().SetLocalScale({1, 0.4f, 1});
        t->GetTransform().SetLocalEuler({0, 30, 0});
        auto* cube = t->AddComponent<PixelCube>();
        eng::Object* box = world.CreateObject("Box", &t->GetTransform());
        box->SetLayer(kTileLayer);
        cube->col = box->AddComponent<eng::BoxCollider>();
        cube->rigid = t->AddComponent<eng::Rigidbody>();
        cube->rigid->isKinematic = true;
        auto* look = box->AddComponent<eng::MeshRenderer>();
        look->mesh = eng::FindMesh("Cube");
        base->name = "TileBase";
        base->unlit = true;
        base->color = {0.5f, 0.5f, 0.5f, 1};
        look->SetSharedMaterial(base);
        cube->meshRenderers.emplace_back(look);
        eng::Object* label = world.CreateObject("Label", &t->GetTransform());
        cube->txtIndex = label->AddComponent<eng::TextMesh>();
        tile.rootId = t->GetId();

        eng::Object* o = world.CreateObject("PixelMap");
        map = o->AddComponent<PixelMap3DController>();
        map->board = world.CreateObject("Board", &o->GetTransform());
        map->pixelCubeTemplate = eng::Asset<eng::Prefab>(&tile);
        map->DefaultCubeSize = 1;
        map->pixelGap = 0.25f;
    }
    void TearDown() override {
        world.Clear();
        eng::Physics().Clear();
    }
    void Build(const eng::Texture& t, Vec3 at = {}) {
        map->GenerateMap(&t, at);
        world.Frame(1.0f / 60);
    }
    eng::World world;
    eng::Prefab tile;
    std::shared_ptr<eng::Material> base = std::make_shared<eng::Material>();
    PixelMap3DController* map = nullptr;
};

TEST_F(BoardFixture, EveryOpaquePixelIsATileInItsCellCentredOnTheBoardsPosition) {
    // 4 x 3: an even width and an odd height; the top row's hole is cell (1, 2), y counting from
    // the bottom row up.
    eng::Texture t = Picture({"a.bc", "abca", "cbaa"});
    Build(t, {3, 1, -2});
    EXPECT_EQ(map->board->GetTransform().LocalPosition(), (Vec3{3, 1, -2}));
    EXPECT_FLOAT_EQ(map->realPixelSize, 1.25f);
    ASSERT_EQ(map->ListPixelCubes.size(), 11u);
    EXPECT_EQ(map->ArrayPixels(1, 2), nullptr);
    EXPECT_EQ(map->ArrayPixels(4, 0), nullptr) << "outside the grid";
    EXPECT_EQ(Labels(map->ListPixelCubes),
              (std::vector<std::string>{"0,0", "1,0", "2,0", "3,0", "0,1", "1,1", "2,1", "3,1", "0,2", "2,2", "3,2"}));

    for (auto& cube : map->ListPixelCubes) {
        EXPECT_EQ(cube->GetTransform().Parent(), &map->board->GetTransform());
        EXPECT_EQ(cube->GetTransform().LocalPosition().y, 0);
    }
    // Both sides centred on the board's position, the even one too (its middle falls between two
    // tiles), one pitch of tile and gap apart.
    Vec3 a = map->ArrayPixels(0, 0)->GetTransform().LocalPosition(), b = map->ArrayPixels(3, 2)->GetTransform().LocalPosition();
    EXPECT_NEAR(a.x, -1.875f, 1e-5f);
    EXPECT_NEAR(b.x, 1.875f, 1e-5f) << "an even side is not centred";
    EXPECT_NEAR(a.z, -1.25f, 1e-5f);
    EXPECT_NEAR(b.z, 1.25f, 1e-5f);

    PixelCube* corner = map->ArrayPixels(0, 2);  // the top-left pixel
    EXPECT_EQ(corner->CurrentColor, Color::Rgb255(240, 214, 164));
    EXPECT_EQ(map->ArrayPixels(3, 0)->CurrentColor, Color::Rgb255(240, 214, 164));
    EXPECT_EQ(map->ArrayPixels(0, 0)->CurrentColor, Color::Rgb255(245, 90, 140));
    EXPECT_EQ(map->levelColors.size(), 12u);
    EXPECT_EQ(map->levelColors[0], Color::Rgb255(245, 90, 140)) << "levelColors start at the bottom left";
    EXPECT_EQ(corner->col->GetObject()->tag, "PixelTile");
    EXPECT_EQ(map->TileAt({2, 2}), map->ArrayPixels(2, 2));
    EXPECT_EQ(map->TileAt({1, 2}), nullptr);
    EXPECT_EQ(PixelCube::Of(corner->col->GetObject()), corner);
    EXPECT_TRUE(corner->IsPresent());
}

TEST_F(BoardFixture, EachTileListsItsNeighboursInOffsetOrderAndNoneAcrossHolesOrEdges) {
    struct Case {
        const char* what;
        std::vector<std::string> picture;
        const char* cell;
        std::vector<std::string> neighbours;
    } cases[] = {
        {"a full interior", {"aaa", "aaa", "aaa"}, "1,1", {"0,0", "1,0", "2,0", "0,1", "2,1", "0,2", "1,2", "2,2"}},
        {"a corner", {"aaa", "aaa", "aaa"}, "0,0", {"1,0", "0,1", "1,1"}},
        {"an edge", {"aaa", "aaa", "aaa"}, "2,1", {"1,0", "2,0", "1,1", "1,2", "2,2"}},
        {"beside holes", {"a.a", ".aa", "aa."}, "1,1", {"0,0", "1,0", "2,1", "0,2", "2,2"}},
        {"inside a transparent border", {".....", ".aaa.", ".aaa.", "....."}, "1,1", {"2,1", "1,2", "2,2"}},
        {"alone", {"...", ".a.", "..."}, "1,1", {}},
        {"a 1 x 1 picture", {"b"}, "0,0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(Picture(c.picture));
        PixelCube* cube = nullptr;
        for (auto& t : map->ListPixelCubes)
            if (t->txtIndex->text == c.cell) cube = t.Get();
        ASSERT_TRUE(cube);
        EXPECT_EQ(Labels(cube->Neighbors), c.neighbours);
    }
}

TEST_F(BoardFixture, TilesOfOneExactColourShareOneMaterialAndAnyOtherChannelSplitsThem) {
    // d differs from a in blue only, e in alpha only.
    eng::Texture t = Picture({"aab", "dae", "bba"}, {{'d', {240, 214, 165, 255}}, {'e', {240, 214, 164, 254}}});
    Build(t);
    ASSERT_EQ(map->DictPixelMaterials.size(), 4u);
    auto materialOf = [&](int x, int y) { return map->ArrayPixels(x, y)->meshRenderers[0]->sharedMaterial; };
    EXPECT_EQ(materialOf(0, 2), materialOf(1, 1));
    EXPECT_EQ(materialOf(0, 2), materialOf(2, 0));
    EXPECT_EQ(materialOf(2, 2), materialOf(0, 0));
    EXPECT_NE(materialOf(0, 2), materialOf(0, 1));
    EXPECT_NE(materialOf(0, 2), materialOf(2, 1));
    EXPECT_NE(materialOf(0, 1), materialOf(2, 1));
    const eng::Material& m = *materialOf(2, 1);
    EXPECT_EQ(m.color, Color::Rgb255(240, 214, 164, 254));
    EXPECT_TRUE(m.unlit) << "a copy of the base material";
    EXPECT_EQ(base->color, (Color{0.5f, 0.5f, 0.5f, 1})) << "the base itself was tinted";

    // A named base material wins over the template's.
    auto named = std::make_shared<eng::Material>();
    named->name = "NamedBase";
    map->cubeMaterial = named;
    Build(t);
    EXPECT_EQ(map->ArrayPixels(0, 0)->meshRenderers[0]->sharedMaterial->name.rfind("NamedBase #", 0), 0u);
}

TEST_F(BoardFixture, ANewTileStartsStillSquareAndLitWithItsLabel) {
    tile.root->GetComponent<eng::Rigidbody>()->useGravity = true;
    tile.root->GetComponent<PixelCube>()->meshRenderers[0]->GetObject()->SetActive(false);
    Build(Picture({"ab"}));
    PixelCube* cube = map->ArrayPixels(1, 0);
    EXPECT_FALSE(cube->rigid->useGravity);
    EXPECT_EQ(cube->rigid->drag, 10);
    EXPECT_EQ(cube->rigid->Velocity(), Vec3{});
    EXPECT_TRUE(cube->meshRenderers[0]->GetObject()->ActiveSelf());
    eng::Quat r = cube->GetTransform().LocalRotation();
    EXPECT_EQ((Vec3{r.x, r.y, r.z}), Vec3{}) << "the template's turn was kept";
    EXPECT_EQ(cube->txtIndex->text, "1,0");
    EXPECT_EQ(cube->originY, 0);

    // A tile lifted and turned by a game comes back square and still when re-skinned.
    cube->GetTransform().SetLocalEuler({10, 0, 5});
    cube->rigid->SetVelocity({0, 3, 0});
    auto other = std::make_shared<eng::Material>();
    cube->SetSkin(other);
    EXPECT_EQ(cube->meshRenderers[0]->sharedMaterial, other);
    EXPECT_EQ(cube->rigid->Velocity(), Vec3{});
    r = cube->GetTransform().LocalRotation();
    EXPECT_EQ((Vec3{r.x, r.y, r.z}), Vec3{});
}

TEST_F(BoardFixture, ASecondBoardReplacesTheFirstAndNothingIsBuiltWithoutAPictureOrATile) {
    Build(Picture({"aaa", "aaa"}));
    eng::Ref<PixelCube> old = map->ListPixelCubes[0];
    Build(Picture({"bb"}));
    EXPECT_FALSE(old) << "the first board's tiles outlived it";
    EXPECT_EQ(map->ListPixelCubes.size(), 2u);
    EXPECT_EQ(map->board->GetTransform().ChildCount(), 2);

    map->GenerateMap(nullptr, {});
    EXPECT_TRUE(map->ListPixelCubes.empty());
    map->pixelCubeTemplate = {};
    eng::Texture t = Picture({"a"});
    map->GenerateMap(&t, {});
    EXPECT_TRUE(map->ListPixelCubes.empty());
}

// ---- the content pictures

TEST_F(BoardFixture, EveryContentPictureIsASmallBoardWithHolesThatACrowdCanCrossWhole) {
    std::string savedRoot = eng::Content::Root();
    eng::Content::SetRoot(RECESS_CONTENT_DIR);
    RegisterKit();
    for (const char* name : {"Pictures/Island", "Pictures/Cross", "Pictures/Heart", "Pictures/Blocks"}) {
        SCOPED_TRACE(name);
        // Named as a level names it.
        eng::ReadContext ctx;
        ctx.file = "test";
        PixelMap record;
        {
            eng::Json j = {{"Texture", name}, {"StartLocations", {{1, 2}}}, {"BoardPos", {0, 0, 4}}};
            eng::Archive a(j, ctx);
            record.Serialize(a);
        }
        ASSERT_EQ(ctx.errors, 0);
        ASSERT_TRUE(record.Texture);
        const eng::Texture& t = *record.Texture.Get();
        EXPECT_GE(t.width, 12);
        EXPECT_LE(t.width, 20);
        EXPECT_GE(t.height, 12);
        EXPECT_LE(t.height, 20);
        map->GenerateMap(record);
        world.Frame(1.0f / 60);
        size_t count = map->ListPixelCubes.size();
        EXPECT_LT(count, static_cast<size_t>(t.width * t.height)) << "no transparent pixel";
        EXPECT_GE(map->DictPixelMaterials.size(), 2u);
        // Wandering goes from neighbour to neighbour: every tile must be reachable from the first.
        std::set<const PixelCube*> seen{map->ListPixelCubes[0].Get()};
        std::vector<const PixelCube*> open{map->ListPixelCubes[0].Get()};
        while (!open.empty()) {
            const PixelCube* c = open.back();
            open.pop_back();
            for (auto& n : c->Neighbors)
                if (seen.insert(n.Get()).second) open.push_back(n.Get());
        }
        EXPECT_EQ(seen.size(), count);
    }
    eng::Content::SetRoot(savedRoot);

    eng::ReadContext ctx;
    ctx.file = "test";
    PixelMap record;
    eng::Json j = {{"Texture", "Pictures/NoSuchPicture"}};
    {
        eng::Archive a(j, ctx);
        record.Serialize(a);
    }
    EXPECT_EQ(ctx.errors, 1);
    EXPECT_FALSE(record.Texture);
}

// ---- a character on the board

class CharacterOnBoard : public testing::CharacterScene {};

TEST_F(CharacterOnBoard, FindsTheTileUnderItAndWalksToANeighbour) {
    eng::RegisterPrimitiveMeshes();
    eng::Prefab tile;
    tile.root = world.CreateAsset("Tile");
    tile.root->AddComponent<PixelCube>();
    tile.root->AddComponent<eng::BoxCollider>();
    tile.root->GetTransform().SetLocalScale({1, 0.2f, 1});
    tile.root->SetLayer(kTileLayer);
    tile.rootId = tile.root->GetId();
    auto* map = world.CreateObject("PixelMap")->AddComponent<PixelMap3DController>();
    map->pixelCubeTemplate = eng::Asset<eng::Prefab>(&tile);
    map->pixelGap = 0;
    eng::Texture t = Picture({"aaa", "aaa", "aaa"});
    map->GenerateMap(&t, {0, -0.1f, 0});  // tiles flush with the floor's top

    PixelCube* start = map->ArrayPixels(0, 0);
    PixelCube* next = map->ArrayPixels(1, 1);
    HyperCharacter* c = Runner(start->GetTransform().Position() + Vec3{0, 0.1f, 0}, MoveMode::CharacterMover);
    c->rayTileMask = eng::Layers::Mask(kTileLayer);
    Frames(2);
    c->UpdateCurrentTile();
    ASSERT_EQ(c->CurrentTile.Get(), start);

    c->CurrentTile = next;
    int arrived = 0;
    c->MoveToTile([&](HyperCharacter*) { ++arrived; });
    for (int i = 0; i < 300 && !arrived; ++i) Frames(1);
    ASSERT_EQ(arrived, 1);
    c->UpdateCurrentTile();
    EXPECT_EQ(c->CurrentTile.Get(), next);
}

}  // namespace
}  // namespace game
