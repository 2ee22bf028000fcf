#include "characters/vision.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/archive.h"
#include "core/random.h"
#include "physics/physics_world.h"
#include "render/components.h"
#include "render/render_assets.h"

namespace game {

namespace {

// The fan's overlap box gets a hair of height: with none at all, our box test's face clipping
// finds no contact points in some crossings and reports a wall standing in the fan as absent.
constexpr float kBoxHalfHeight = 0.01f;  // units

// Distances within a millionth of each other (or both about zero) draw the same fan; ray noise
// that small must not re-upload the mesh.
bool SameDistance(float a, float b) {
    return std::fabs(a - b) <= std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), FLT_MIN * 8);
}

eng::Vec3 Abs(eng::Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

std::shared_ptr<eng::Material> ConeMaterial() {
    static const char* kName = "VisionCone";
    if (auto m = eng::FindMaterial(kName)) return m;
    auto m = std::make_shared<eng::Material>();
    m->name = kName;
    m->color = {1.0f, 0.93f, 0.55f, 0.35f};
    m->unlit = true;
    eng::AddMaterial(kName, m);
    return m;
}

}  // namespace

VisionShape::VisionShape(const VisionShape& o)
    : eng::Component(o), layerMask(o.layerMask), targetLayerMask(o.targetLayerMask) {}

void VisionShape::Serialize(eng::Archive& a) {
    a("layerMask", layerMask);
    a("targetLayerMask", targetLayerMask);
}

void VisionShape::OnEnable() {
    if (!mesh_) Build();
}

void VisionShape::Build() {
    std::vector<eng::Vec3> outer;
    bool closed = false;
    Outline(outer, closed);

    mesh_ = std::make_shared<eng::Mesh>();
    eng::Mesh& m = *mesh_;
    m.name = TypeName();
    m.positions.reserve(outer.size() + 1);
    m.positions.push_back({});
    m.positions.insert(m.positions.end(), outer.begin(), outer.end());
    m.normals.assign(m.positions.size(), eng::Vec3::Up());
    m.uvs.reserve(m.positions.size());
    for (const eng::Vec3& p : m.positions) m.uvs.push_back(Uv(p));
    // The renderer's front faces wind clockwise on screen, and both outlines turn clockwise seen
    // from above (left to right across the fan, +z towards +x round the disc), so (origin, i, i + 1)
    // faces a camera overhead.
    uint32_t n = static_cast<uint32_t>(outer.size());
    for (uint32_t i = 1; i < n; ++i) m.indices.insert(m.indices.end(), {0, i, i + 1});
    if (closed && n > 2) m.indices.insert(m.indices.end(), {0, n, 1});

    full_ = m.positions;
    fullLength_.resize(full_.size());
    for (size_t i = 0; i < full_.size(); ++i) fullLength_[i] = full_[i].Length();
    distance_.assign(full_.size(), 0.0f);
    isEven_ = eng::Rng().Value() > 0.5f;

    eng::Object* o = GetObject();
    auto* renderer = o->GetComponent<eng::MeshRenderer>();
    if (!renderer) renderer = o->AddComponent<eng::MeshRenderer>();
    renderer->mesh = mesh_;
    if (!renderer->sharedMaterial) renderer->SetSharedMaterial(ConeMaterial());
}

void VisionShape::FixedUpdate() {
    if (!mesh_) return;
    // The clock counts frames, and at 60 frames to 50 steps a frame parity would let one shape
    // work two steps running; each shape counts its own steps instead.
    ++steps_;
    if (((steps_ & 1) != 0) != isEven_) return;
    Clip();
}

void VisionShape::Clip() {
    if (!Touches(layerMask) && !clipped_) return;
    ++rayPasses_;
    const eng::Transform& t = GetTransform();
    eng::Vec3 origin = t.Position();
    bool changed = false;
    for (size_t i = 1; i < full_.size(); ++i) {
        eng::Vec3 end = t.TransformPoint(full_[i]);
        float d = 0;
        eng::RaycastHit hit;
        if (eng::Physics().Linecast(origin, end, layerMask, hit)) {
            // Hits are in world units; the mesh is local, and the object may be scaled.
            float worldLength = eng::Distance(origin, end);
            d = worldLength > 0 ? hit.distance / worldLength * fullLength_[i] : 0;
        }
        if (!SameDistance(d, distance_[i])) {
            distance_[i] = d;
            changed = true;
        }
    }
    if (!changed) return;

    eng::Mesh& m = *mesh_;
    clipped_ = false;
    for (size_t i = 1; i < full_.size(); ++i) {
        float d = distance_[i];
        bool blocked = d > 0 && d < fullLength_[i];
        m.positions[i] = blocked ? full_[i] * (d / fullLength_[i]) : full_[i];
        m.uvs[i] = Uv(m.positions[i]);
        clipped_ = clipped_ || blocked;
    }
    m.uvs[0] = Uv({});
    m.Touch();
}

eng::Collider* VisionShape::GetSeenVictim() {
    if (!mesh_ || !Touches(targetLayerMask)) return nullptr;
    const eng::Transform& t = GetTransform();
    eng::Vec3 origin = t.Position();
    int first = 0, last = -1;
    SightVertices(first, last);
    last = std::min(last, mesh_->VertexCount() - 1);
    for (int i = std::max(first, 1); i <= last; ++i) {
        eng::RaycastHit hit;
        eng::Vec3 end = t.TransformPoint(mesh_->positions[static_cast<size_t>(i)]);
        if (eng::Physics().Linecast(origin, end, targetLayerMask, hit)) return hit.collider;
    }
    return nullptr;
}

// ---- the fan ahead

void FOV::Serialize(eng::Archive& a) {
    VisionShape::Serialize(a);
    a("_size", _size);
}

void FOV::Outline(std::vector<eng::Vec3>& outer, bool& closed) const {
    closed = false;
    for (int k = 0; k <= 8; ++k) outer.push_back({(-1.0f + 0.25f * static_cast<float>(k)) * _size.x, 0, _size.y});
}

eng::Vec2 FOV::Uv(eng::Vec3 local) const {
    return {_size.x != 0 ? local.x / _size.x * 0.5f + 0.5f : 0.5f, _size.y != 0 ? local.z / _size.y : 0};
}

bool FOV::Touches(uint32_t mask) const {
    const eng::Transform& t = GetTransform();
    eng::Vec3 s = Abs(t.LossyScale());
    eng::Vec3 half{_size.x * s.x, kBoxHalfHeight * s.y, _size.y * 0.5f * s.z};
    return eng::Physics().CheckBox(t.TransformPoint({0, 0, _size.y * 0.5f}), half, t.Rotation(), mask);
}

void FOV::SightVertices(int& first, int& last) const {
    // Only the middle five edge rays catch; the fan's wings are drawn but do not.
    first = 3;
    last = 7;
}

// ---- the disc around

void CircleFOV::Serialize(eng::Archive& a) {
    VisionShape::Serialize(a);
    a("_radius", _radius);
    a("_segments", _segments);
}

void CircleFOV::Outline(std::vector<eng::Vec3>& outer, bool& closed) const {
    closed = true;
    int n = std::clamp(_segments, 3, 256);
    for (int k = 0; k < n; ++k) {
        float angle = 2 * eng::kPi * static_cast<float>(k) / static_cast<float>(n);
        outer.push_back({std::sin(angle) * _radius, 0, std::cos(angle) * _radius});
    }
}

eng::Vec2 CircleFOV::Uv(eng::Vec3 local) const {
    if (_radius == 0) return {0.5f, 0.5f};
    return {local.x / _radius * 0.5f + 0.5f, local.z / _radius * 0.5f + 0.5f};
}

bool CircleFOV::Touches(uint32_t mask) const {
    const eng::Transform& t = GetTransform();
    eng::Vec3 s = Abs(t.LossyScale());
    return eng::Physics().CheckSphere(t.Position(), _radius * std::max({s.x, s.y, s.z}), mask);
}

void CircleFOV::SightVertices(int& first, int& last) const {
    first = 1;
    last = std::clamp(_segments, 3, 256);
}

}  // namespace game
