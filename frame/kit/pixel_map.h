// The pixel tile board: a floor built at run time from a small picture, one square tile of the
// pixel's colour for every pixel that is not fully transparent. Every tile knows its up to eight
// neighbours, so characters can wander from tile to tile (their CurrentTile) and a game can blow
// holes in the floor: a tile whose object is inactive is gone.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/archive.h"
#include "core/content.h"
#include "core/math.h"
#include "core/object.h"
#include "core/ref.h"
#include "frame/singleton.h"
#include "render/material.h"
#include "render/texture.h"

namespace eng { class Collider; class MeshRenderer; class Rigidbody; class TextMesh; }

namespace game {

// One tile. Its collider's object carries the tag "PixelTile", which is how a character's
// downward ray knows it stands on the board. Games derive their own tiles from it.
class PixelCube : public eng::Behaviour<PixelCube> {
public:
    static constexpr const char* kTypeName = "PixelCube";
    static constexpr const char* kTag = "PixelTile";

    eng::Ref<eng::Collider> col;       // the first collider on the tile when not set
    eng::Ref<eng::Rigidbody> rigid;    // may be absent
    eng::Ref<eng::TextMesh> txtIndex;  // may be absent: shows the tile's cell, "x,y"
    // When none are set, every renderer on the tile but the label's.
    std::vector<eng::Ref<eng::MeshRenderer>> meshRenderers;
    float originY = 0;                 // local height after set-up, where a lifted tile returns
    eng::Color CurrentColor;           // its pixel's colour
    std::vector<eng::Ref<PixelCube>> Neighbors;  // filled by the board; empty on a copy

    void Serialize(eng::Archive& a) override;

    // A new tile: label, skin, a still body without gravity (drag 10), its height remembered.
    virtual void SetUp(std::shared_ptr<eng::Material> mat, const std::string& index);
    // Every renderer shows `mat` (and is switched on); the tile sits square and still.
    virtual void SetSkin(std::shared_ptr<eng::Material> mat);

    // The tile is still part of the floor.
    bool IsPresent() const;
    // The tile `o` belongs to (a collider's object, or anything below the tile), or nullptr.
    static PixelCube* Of(const eng::Object* o);
};

// One board of a level: the picture (its width and height are the grid's), the cells where the
// characters start, and where the board sits.
struct PixelMap {
    eng::Asset<eng::Texture> Texture;     // "Pictures/<name>"
    std::vector<eng::Vec2> StartLocations;  // grid cells (x, y), whole numbers
    eng::Vec3 BoardPos;                    // the board's local position
    void Serialize(eng::Archive& a) {
        a("Texture", Texture);
        a("StartLocations", StartLocations);
        a("BoardPos", BoardPos);
    }
};

// The tiles of a board by cell; x is the picture's column, y its row counted from the bottom.
struct PixelGrid {
    int width = 0, height = 0;
    std::vector<eng::Ref<PixelCube>> cells;  // width * height, row by row from y = 0
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The tile at (x, y); nullptr outside the grid or where the pixel was transparent.
    PixelCube* operator()(int x, int y) const {
        return Inside(x, y) ? cells[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)].Get() : nullptr;
    }
};

class PixelMap3DController : public eng::Behaviour<PixelMap3DController, Singleton<PixelMap3DController>> {
public:
    static constexpr const char* kTypeName = "PixelMap3DController";

    eng::Asset<eng::Prefab> pixelCubeTemplate;  // a tile (a PixelCube at its root), copied once per pixel
    eng::Asset<eng::Texture> tex;               // a sample picture, built when generateSampleTex is set
    eng::Ref<eng::Object> board;                // parent of every tile; this object when not set
    // Base material, by name; each distinct pixel colour gets its own tinted copy. When not set,
    // the template's first renderer's material is the base.
    std::shared_ptr<eng::Material> cubeMaterial;
    float pixelGap = 0.1f;                      // between neighbouring tiles, world units, >= 0
    bool generateSampleTex = false;             // builds `tex` at the origin on start, then clears
    float DefaultCubeSize = 1;                  // edge of one tile, world units, > 0

    float realPixelSize = 0;                    // DefaultCubeSize + pixelGap: the grid's pitch
    std::vector<eng::Color> levelColors;        // the picture's pixels, row by row from the bottom left
    PixelGrid ArrayPixels;
    // One material per exact colour (8 bits a channel, alpha included), shared by its tiles.
    std::unordered_map<uint32_t, std::shared_ptr<eng::Material>> DictPixelMaterials;
    std::vector<eng::Ref<PixelCube>> ListPixelCubes;  // every tile, in creation order
    // (row, column) offsets of the eight neighbours, in the order tiles list them.
    static constexpr std::array<std::array<int, 2>, 8> neighborPositions{
        {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}};
    std::string cubeIndex;                      // label of the tile being built

    PixelMap3DController() = default;
    // A copy builds its own board: it shares neither tiles nor materials with the original.
    PixelMap3DController(const PixelMap3DController& o);

    void Serialize(eng::Archive& a) override;
    void Start() override;

    // Builds the board of `picture` with `board` at local position `boardPos`, replacing any
    // board built before. Nothing is built without a picture or a tile template (logged).
    void GenerateMap(const eng::Texture* picture, eng::Vec3 boardPos);
    void GenerateMap(const PixelMap& map) { GenerateMap(map.Texture.Get(), map.BoardPos); }
    // Takes the tiles away (at the end of the frame) and forgets them.
    void ClearMap();

    // The tile at a grid cell given as floats (a map's start location), or nullptr.
    PixelCube* TileAt(eng::Vec2 cell) const;
    // The board's local position of cell (x, y).
    eng::Vec3 CellPosition(int x, int y) const;

private:
    std::shared_ptr<eng::Material> MaterialFor(eng::Color c, uint32_t key);
    std::shared_ptr<eng::Material> baseMaterial_;
};

// Lets content create the board's components and name its pictures ("Pictures/<name>").
void RegisterPixelBoard();

}  // namespace game
