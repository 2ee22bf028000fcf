// Glass bridge's props in the house look: a pane of pale tinted glass with a shine across it, one
// shard of a broken pane, the green glow that marks the pane that holds, and the steel of one
// stretch of the bridge (the rails the panes rest on and the cross beam between two pairs). Each
// fills the MeshRenderer on its object when it wakes (content declares the renderer, so other
// components can link it), or adds one.
#pragma once
#include <vector>

#include "core/archive.h"
#include "core/math.h"
#include "core/object.h"

namespace eng { class MeshRenderer; class Material; }

namespace game {

// A pane `size` across (x), thick (y) and long (z); its pivot is the middle of its top face.
class GlassPaneModel : public eng::Behaviour<GlassPaneModel> {
public:
    static constexpr const char* kTypeName = "GlassPaneModel";
    eng::Vec3 size{1.8f, 0.08f, 2.0f};  // metres
    void Serialize(eng::Archive& a) override { a("size", size); }
    void Awake() override;
};

// One shard: a flat triangle of glass through three corners (x, z about its object), `thickness`
// deep below them.
class GlassShardModel : public eng::Behaviour<GlassShardModel> {
public:
    static constexpr const char* kTypeName = "GlassShardModel";
    std::vector<eng::Vec2> corners;  // three points, metres
    float thickness = 0.08f;
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

// The glow over a pane that holds: a thin bright green slab `size` wide and long, unlit so it shows
// in any light; it starts unseen (alpha 0) and its renderer's own material carries the fade.
class GlassGlowModel : public eng::Behaviour<GlassGlowModel> {
public:
    static constexpr const char* kTypeName = "GlassGlowModel";
    eng::Vec2 size{1.9f, 2.1f};  // metres across (x) and along (z)
    void Serialize(eng::Archive& a) override { a("size", size); }
    void Awake() override;
};

// The steel under one pair: two outer and two inner rails `length` long (z) framing two panes
// `paneWidth` wide whose centres are `spread` apart, and a cross beam at the stretch's far end.
class BridgeSteelModel : public eng::Behaviour<BridgeSteelModel> {
public:
    static constexpr const char* kTypeName = "BridgeSteelModel";
    float length = 3;        // metres along z, centred on the object
    float paneWidth = 1.8f;  // metres
    float spread = 2.6f;     // metres between the panes' centres
    float depth = 0.25f;     // metres the rails reach below the glass's top
    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

// The material every glass piece shares: translucent, seen from both sides.
std::shared_ptr<eng::Material> GlassMaterial();

}  // namespace game
