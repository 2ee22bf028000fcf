/*
 * Turns a picture into a floor of tile objects and answers questions about its cells. GenerateMap
 * clears the old board, checks its inputs, picks a base material, reads the pixels bottom row
 * first, creates a tile for each visible one and links neighbours in a last pass. The grid, tile
 * list, colours and materials describe the same board, so ClearMap empties them together.
 * CellPosition depends on the grid's size and pitch, which are therefore set before the first tile
 * is placed.
 */
#include "frame/kit/pixel_map.h"

#include <cmath>
#include <cstdio>

#include "core/content.h"
#include "core/log.h"
#include "core/world.h"
#include "physics/collider.h"
#include "physics/rigidbody.h"
#include "render/components.h"
#include "render/image_file.h"
#include "render/render_assets.h"
#include "ui/text_mesh.h"

namespace game {

// ---- the tile

void PixelCube::Serialize(eng::Archive& a) {
    a("col", col);
    a("rigid", rigid);
    a("txtIndex", txtIndex);
    a("meshRenderers", meshRenderers);
}

void PixelCube::SetUp(std::shared_ptr<eng::Material> mat, const std::string& index) {
    eng::Object* o = GetObject();
    if (!col) col = o->GetComponentInChildren<eng::Collider>(true);
    // Characters find the floor by this tag; a tile without it could never be stood on.
    if (col) col->GetObject()->tag = kTag;
    if (meshRenderers.empty()) {
        std::vector<eng::MeshRenderer*> found;
        o->GetComponentsInChildren(found, true);
        // The label's renderer is left out, or SetSkin would replace its material with the tile's.
        for (eng::MeshRenderer* r : found)
            if (!r->GetObject()->GetComponent<eng::TextMesh>()) meshRenderers.emplace_back(r);
    }
    if (txtIndex) txtIndex->text = index;
    SetSkin(std::move(mat));
    if (eng::Rigidbody* body = rigid.Get()) body->drag = 10;
    // This reads the height the tile has now, so the board places a tile before it calls SetUp.
    originY = GetTransform().LocalPosition().y;
}

void PixelCube::SetSkin(std::shared_ptr<eng::Material> mat) {
    for (auto& r : meshRenderers) {
        if (!r) continue;
        r->GetObject()->SetActive(true);
        r->SetSharedMaterial(mat);
    }
    GetTransform().SetLocalRotation({});
    if (eng::Rigidbody* body = rigid.Get()) {
        body->useGravity = false;
        // Turning gravity off would not stop a body already moving, so both velocities are cleared
        // too.
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
}

// Only the tile's own active flag counts, so switching off a parent does not turn its tiles into
// holes.
bool PixelCube::IsPresent() const {
    const eng::Object* o = GetObject();
    return o && o->ActiveSelf() && !o->IsDestroyed();
}

PixelCube* PixelCube::Of(const eng::Object* o) { return o ? o->GetComponentInParent<PixelCube>() : nullptr; }

// ---- the board

PixelMap3DController::PixelMap3DController(const PixelMap3DController& o)
    : Behaviour(o),
      pixelCubeTemplate(o.pixelCubeTemplate),
      tex(o.tex),
      board(o.board),
      cubeMaterial(o.cubeMaterial),
      pixelGap(o.pixelGap),
      generateSampleTex(o.generateSampleTex),
      DefaultCubeSize(o.DefaultCubeSize) {}

void PixelMap3DController::Serialize(eng::Archive& a) {
    a("pixelCubeTemplate", pixelCubeTemplate);
    a("tex", tex);
    a("board", board);
    a("pixelGap", pixelGap);
    a("generateSampleTex", generateSampleTex);
    a("DefaultCubeSize", DefaultCubeSize);
    // Writing ends here; what follows resolves the material's name and checks the two sizes.
    if (!a.Reading()) return;
    eng::ReadContext* ctx = a.Context();
    if (const eng::Json* m = a.Find("cubeMaterial")) {
        // An explicit null clears the material, a missing key leaves it as it was, and an unknown
        // name is reported while the current material stays.
        if (m->is_null()) {
            cubeMaterial.reset();
        } else if (auto found = m->is_string() ? eng::FindMaterial(m->get<std::string>()) : nullptr) {
            cubeMaterial = std::move(found);
        } else {
            ctx->Error("cubeMaterial", m->is_string() ? "no material named \"" + m->get<std::string>() + "\"" : "expected a material name");
        }
    }
    // The negated comparison also catches NaN, which `<= 0` would let through.
    if (!(DefaultCubeSize > 0)) {
        ctx->Error("DefaultCubeSize", "expected a size above 0");
        DefaultCubeSize = 1;
    }
    if (!(pixelGap >= 0)) {
        ctx->Error("pixelGap", "expected a gap of 0 or more");
        pixelGap = 0;
    }
}

void PixelMap3DController::Start() {
    if (!generateSampleTex || !tex) return;
    generateSampleTex = false;
    GenerateMap(tex.Get(), {});
}

void PixelMap3DController::ClearMap() {
    for (auto& cube : ListPixelCubes) {
        if (!cube) continue;
        // Off at once, so nothing stands on a forgotten tile until its object goes.
        cube->GetObject()->SetActive(false);
        cube->GetObject()->GetWorld().Destroy(cube->GetObject());
    }
    ListPixelCubes.clear();
    ArrayPixels = {};
    levelColors.clear();
    DictPixelMaterials.clear();
}

eng::Vec3 PixelMap3DController::CellPosition(int x, int y) const {
    int w = ArrayPixels.width, h = ArrayPixels.height;
    // Half a pitch on an even side puts the board's middle on its position, as on an odd side.
    float ox = w % 2 == 0 ? realPixelSize * 0.5f : 0;
    float oz = h % 2 == 0 ? realPixelSize * 0.5f : 0;
    // With a pitch of 1.1, a side of 3 gives -1.1, 0 and 1.1. A side of 4 starts at -2.2 + 0.55 =
    // -1.65 and ends at 1.1 + 0.55 = 1.65, so both are centred.
    return {realPixelSize * static_cast<float>(x - w / 2) + ox, 0, realPixelSize * static_cast<float>(y - h / 2) + oz};
}

PixelCube* PixelMap3DController::TileAt(eng::Vec2 cell) const {
    // Rounding instead of truncating lets a cell stored as 1.9999 still find column 2.
    return ArrayPixels(static_cast<int>(std::lround(cell.x)), static_cast<int>(std::lround(cell.y)));
}

std::shared_ptr<eng::Material> PixelMap3DController::MaterialFor(eng::Color c, uint32_t key) {
    // A new key gets an empty entry here, which the test below fills. Tinting a copy leaves the
    // base material's own colour alone.
    auto& m = DictPixelMaterials[key];
    if (!m) {
        m = std::make_shared<eng::Material>(*baseMaterial_);
        m->color = c;
        char hex[10];
        std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(key));
        m->name = baseMaterial_->name + " #" + hex;
    }
    return m;
}

void PixelMap3DController::GenerateMap(const eng::Texture* picture, eng::Vec3 boardPos) {
    // Clearing comes before the checks, so a failed build leaves an empty board and not the
    // previous one.
    ClearMap();
    eng::Object* self = GetObject();
    // The loops below index the pixels without further checks, so four bytes for each must be
    // present: a 3 by 2 picture needs 24.
    if (!picture || picture->width <= 0 || picture->height <= 0 ||
        picture->rgba.size() < static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4) {
        eng::Log::Error("PixelMap3DController on \"%s\": no picture to build the board from", self->name.c_str());
        return;
    }
    const eng::Prefab* prefab = pixelCubeTemplate.Get();
    const eng::Object* proto = prefab && eng::IsAlive(prefab->rootId) ? prefab->root : nullptr;
    const PixelCube* protoCube = proto ? proto->GetComponent<PixelCube>() : nullptr;
    if (!protoCube) {
        eng::Log::Error("PixelMap3DController on \"%s\": pixelCubeTemplate is not a tile (no PixelCube at its root)",
                        self->name.c_str());
        return;
    }
    eng::Object* parent = board ? board.Get() : self;
    parent->GetTransform().SetLocalPosition(boardPos);
    realPixelSize = DefaultCubeSize + pixelGap;

    if (cubeMaterial) {
        baseMaterial_ = cubeMaterial;
    } else {
        baseMaterial_.reset();
        std::vector<eng::MeshRenderer*> renderers;
        proto->GetComponentsInChildren(renderers, true);
        for (eng::MeshRenderer* r : renderers)
            if (r->sharedMaterial && !r->GetObject()->GetComponent<eng::TextMesh>()) {
                baseMaterial_ = r->sharedMaterial;
                break;
            }
        // MaterialFor copies the base without a null check, so a plain material stands in when the
        // template offers none.
        if (!baseMaterial_) baseMaterial_ = std::make_shared<eng::Material>();
    }

    const int w = picture->width, h = picture->height;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Pictures keep their top row first; the board counts rows from the bottom, as the floor
    // is seen from the camera's side.
    std::vector<uint32_t> keys(count);
    levelColors.resize(count);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // In a 3 by 2 picture, cell (1, 0) reads source row 1, which is pixel 4 at byte 16,
            // and is stored at index 1.
            const uint8_t* p = &picture->rgba[(static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            levelColors[i] = eng::Color::Rgb255(p[0], p[1], p[2], p[3]);
            // Red takes the top byte and alpha the lowest, so opaque red is FF0000FF and the hole
            // test only has to mask the low byte.
            keys[i] = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
        }
    ArrayPixels.width = w;
    ArrayPixels.height = h;
    // Every cell starts empty, so the holes skipped below read as nullptr.
    ArrayPixels.cells.assign(count, {});

    eng::World& world = self->GetWorld();
    for (size_t i = 0; i < count; ++i) {
        if ((keys[i] & 0xFF) == 0) continue;  // fully transparent: a hole
        int x = static_cast<int>(i % static_cast<size_t>(w)), y = static_cast<int>(i / static_cast<size_t>(w));
        eng::Object* o = world.Instantiate(*proto, &parent->GetTransform());
        o->GetTransform().SetLocalPosition(CellPosition(x, y));
        PixelCube* cube = o->GetComponent<PixelCube>();
        cubeIndex = std::to_string(x) + "," + std::to_string(y);
        o->name += " " + cubeIndex;
        ArrayPixels.cells[i] = cube;
        // SetUp is virtual and runs before CurrentColor and Neighbors are filled, so an override
        // cannot rely on either.
        cube->SetUp(MaterialFor(levelColors[i], keys[i]), cubeIndex);
        cube->CurrentColor = levelColors[i];
        ListPixelCubes.emplace_back(cube);
    }

    // Linking needs a second pass because a tile's right and upper neighbours do not exist yet
    // when it is created. Offsets that leave the grid or hit a hole yield nullptr and are dropped,
    // so a corner tile lists at most three.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            PixelCube* cube = ArrayPixels(x, y);
            if (!cube) continue;
            for (const auto& [dy, dx] : neighborPositions)
                if (PixelCube* n = ArrayPixels(x + dx, y + dy)) cube->Neighbors.emplace_back(n);
        }
}

void RegisterPixelBoard() {
    eng::ComponentRegistry::Add<PixelCube>();
    eng::ComponentRegistry::Add<PixelMap3DController>();
    eng::RegisterPictureLoader();
}

}  // namespace game
