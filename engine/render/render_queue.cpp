/*
 * Gathers what the world shows in one frame and turns it into sorted lists of draw items. Build
 * resets the last frame's state, walks the world for a camera and drawable components, sets up the
 * view and the frustum planes, then hands each component to its Add method. Those methods read
 * view_ and planes_, so they must run after that setup. Effects and shadows are written in world
 * space into two meshes the queue owns, and items point at index ranges in them. Items hold raw
 * pointers into the world and the queue, so neither may change while they are in use.
 */
#include "render/render_queue.h"

#include <algorithm>
#include <cmath>

#include "render/render_assets.h"
#include "time/clock.h"

namespace eng {

namespace {

void PushVertex(Mesh& m, Vec3 p, Vec2 uv, Color c) {
    m.positions.push_back(p);
    m.normals.push_back(Vec3::Up());
    m.uvs.push_back(uv);
    m.colors.push_back(c);
}

// The index order fixes which side is the front: for AddShadow's corners the first triangle runs
// (-r, -r), (r, r), (r, -r) in x and z, and the cross product of its edges points up.
void PushQuad(Mesh& m, const Vec3 (&corners)[4], Color c) {
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    PushVertex(m, corners[0], {0, 0}, c);
    PushVertex(m, corners[1], {1, 0}, c);
    PushVertex(m, corners[2], {1, 1}, c);
    PushVertex(m, corners[3], {0, 1}, c);
    m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// Room for a busy frame's effects and shadows from the start: a burst of shots or a crowd coming
// into view must not grow the buffers mid-level.
void ReserveQuads(Mesh& m, size_t quads) {
    // Four vertices and six indices per quad, as PushQuad writes them: 1024 quads reserve 4096
    // vertices and 6144 indices.
    m.positions.reserve(quads * 4);
    m.normals.reserve(quads * 4);
    m.uvs.reserve(quads * 4);
    m.colors.reserve(quads * 4);
    m.indices.reserve(quads * 6);
}

void ClearMesh(Mesh& m) {
    m.positions.clear();
    m.normals.clear();
    m.uvs.clear();
    m.colors.clear();
    m.indices.clear();
    m.Touch();
}

// The world box around a local box moved by `m` (the box of its eight corners, cheaply).
void WorldBox(const Mat4& m, Vec3 min, Vec3 max, Vec3& outMin, Vec3& outMax) {
    // The centre moves as a point, while the half extents go through absolute matrix values so
    // that no axis cancels another. Half extents (1, 0, 2) turned 90 degrees about y become (2, 0,
    // 1).
    Vec3 c = m.MultiplyPoint((min + max) * 0.5f), e = (max - min) * 0.5f;
    Vec3 w{std::fabs(m.At(0, 0)) * e.x + std::fabs(m.At(0, 1)) * e.y + std::fabs(m.At(0, 2)) * e.z,
           std::fabs(m.At(1, 0)) * e.x + std::fabs(m.At(1, 1)) * e.y + std::fabs(m.At(1, 2)) * e.z,
           std::fabs(m.At(2, 0)) * e.x + std::fabs(m.At(2, 1)) * e.y + std::fabs(m.At(2, 2)) * e.z};
    outMin = c - w;
    outMax = c + w;
}

}  // namespace

RenderQueue::RenderQueue() {
    dynamic_.name = "FrameEffects";
    shadowMesh_.name = "FrameShadows";
    ReserveQuads(dynamic_, 1024);
    ReserveQuads(shadowMesh_, 256);
    // Room for a busy level's draws, so a crowd coming into view or a volley of shots takes no
    // allocation mid-level.
    opaque_.reserve(1024);
    transparent_.reserve(256);
    renderers_.reserve(1024);
    systems_.reserve(128);
    trails_.reserve(32);
    shadows_.reserve(4);
    particleOrder_.reserve(1024);
    shadowMaterial_.name = "BlobShadow";
    shadowMaterial_.unlit = true;
    shadowMaterial_.doubleSided = true;
    shadowMaterial_.mainTexture = GetBuiltinTexture(BuiltinTexture::BlobShadow);
    defaultMaterial_.name = "Default";
}

bool RenderQueue::Build(const World& world, int width, int height) {
    opaque_.clear();
    shadows_.clear();
    transparent_.clear();
    renderers_.clear();
    systems_.clear();
    trails_.clear();
    ClearMesh(dynamic_);
    ClearMesh(shadowMesh_);
    stats_ = {};
    sequence_ = 0;
    view_ = RenderView{};
    view_.width = width;
    view_.height = height;

    // One walk over the world finds the camera and everything drawable.
    const Camera* cam = nullptr;
    world.ForEachObject([&](Object* o) {
        if (!o->ActiveInHierarchy()) return;
        for (auto& c : o->Components()) {
            if (!c->Enabled()) continue;
            Component* raw = c.get();
            // Of several cameras the one with the lowest depth wins, and on equal depth the first
            // one met stays.
            if (auto* r = dynamic_cast<MeshRenderer*>(raw)) renderers_.push_back(r);
            else if (auto* ps = dynamic_cast<ParticleSystem*>(raw)) systems_.push_back(ps);
            else if (auto* tr = dynamic_cast<TrailRenderer*>(raw)) trails_.push_back(tr);
            else if (auto* k = dynamic_cast<Camera*>(raw))
                if (!cam || k->depth < cam->depth) cam = k;
        }
    });
    // The components found so far sit only in the scratch vectors, so leaving here keeps the item
    // lists empty and view_.camera null.
    if (!cam) return false;

    Vec3 pos = cam->GetTransform().Position();
    Quat rot = cam->GetTransform().Rotation();
    float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    view_.camera = cam;
    view_.position = pos;
    view_.forward = rot * Vec3::Forward();
    view_.view = Mat4::View(pos, rot);
    view_.projection = Mat4::Perspective(cam->VerticalFov(aspect), aspect, cam->nearClip, cam->farClip);
    view_.viewProjection = view_.projection * view_.view;
    view_.nearClip = cam->nearClip;
    view_.farClip = cam->farClip;
    view_.clearWithSky = cam->clearWithSky;
    view_.backgroundColor = cam->backgroundColor;

    const Mat4& vp = view_.viewProjection;
    auto row = [&](int r) { return Vec4{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Clip space keeps a point when x, y and z lie between -w and w, so row 3 plus or minus
    // another row is a plane with its inside on the positive side. Dividing by the normal's length
    // makes the result a distance in world units, which Visible can compare with a radius.
    auto plane = [](Vec4 a, Vec4 b, float s) {
        Vec4 p{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
        float l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        return l > 0 ? Vec4{p.x / l, p.y / l, p.z / l, p.w / l} : p;
    };
    planes_[0] = plane(r3, r0, 1), planes_[1] = plane(r3, r0, -1);
    planes_[2] = plane(r3, r1, 1), planes_[3] = plane(r3, r1, -1);
    planes_[4] = plane(r3, r2, 1), planes_[5] = plane(r3, r2, -1);

    // Sequence numbers follow this order: renderers, then particles, then trails, each in the
    // order of the world walk.
    for (const MeshRenderer* r : renderers_) AddRenderer(*r);
    for (const ParticleSystem* ps : systems_) AddParticles(*ps);
    for (const TrailRenderer* tr : trails_) AddTrail(*tr);
    if (!shadowMesh_.indices.empty()) {
        DrawItem s;
        s.mesh = &shadowMesh_;
        s.material = &shadowMaterial_;
        s.indexCount = static_cast<uint32_t>(shadowMesh_.indices.size());
        shadows_.push_back(s);
    }

    // Drawing near items first lets the depth test reject what they hide. std::sort may swap equal
    // elements, so the sequence settles ties and keeps the order steady between frames.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.sequence < b.sequence;
    });
    std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.depth != b.depth ? a.depth > b.depth : a.sequence < b.sequence;
    });
    return true;
}

void RenderQueue::Push(std::vector<DrawItem>& list, DrawItem item) {
    item.sequence = sequence_++;
    list.push_back(item);
}

// Rejects a sphere once it lies wholly behind one plane. One near a corner of the view may pass
// though it is outside, which costs a draw but loses nothing visible.
bool RenderQueue::Visible(Vec3 c, float radius) const {
    for (const Vec4& p : planes_)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    return true;
}

void RenderQueue::AddRenderer(const MeshRenderer& r) {
    if (!r.mesh || r.mesh->indices.empty()) return;
    ++stats_.renderers;
    DrawItem item;
    item.model = WorldMatrix(r.GetTransform());
    Vec3 bmin, bmax, wmin, wmax;
    r.mesh->CachedBounds(bmin, bmax);
    WorldBox(item.model, bmin, bmax, wmin, wmax);
    // This comes before the culling test because an object outside the view can still throw a
    // shadow into it; AddShadow does its own test.
    if (r.blobShadow) AddShadow(wmin, wmax);
    Vec3 centre = (wmin + wmax) * 0.5f;
    if (!Visible(centre, ((wmax - wmin) * 0.5f).Length())) {
        ++stats_.culled;
        return;
    }
    item.mesh = r.mesh.get();
    item.owner = &r.mesh;
    item.material = r.sharedMaterial ? r.sharedMaterial.get() : &defaultMaterial_;
    item.indexCount = static_cast<uint32_t>(r.mesh->indices.size());
    item.depth = Dot(centre - view_.position, view_.forward);
    item.sortingOrder = r.sortingOrder;
    Push(item.material->Transparent() ? transparent_ : opaque_, item);
}

void RenderQueue::AddShadow(Vec3 min, Vec3 max) {
    // Darker and tighter on the ground, fainter and wider as the object rises.
    float height = std::max(0.0f, min.y);
    // The ground is taken as y = 0. An object 2 metres up gets alpha 0.21 and a radius 1.3 times
    // the one it has on the ground; from about 3.9 metres the shadow is too faint and is dropped.
    float alpha = 0.42f * Clamp01(1 - height / 4);
    if (alpha < 0.01f) return;
    float r = 0.5f * std::max(max.x - min.x, max.z - min.z) * 1.2f * (1 + height * 0.15f);
    Vec3 c{(min.x + max.x) * 0.5f, 0.01f, (min.z + max.z) * 0.5f};
    // The corners lie about 1.414 * r from the centre, so 1.5 covers the whole quad.
    if (!Visible(c, r * 1.5f)) return;
    Vec3 corners[4] = {c + Vec3{-r, 0, -r}, c + Vec3{r, 0, -r}, c + Vec3{r, 0, r}, c + Vec3{-r, 0, r}};
    PushQuad(shadowMesh_, corners, {0, 0, 0, alpha});
    ++stats_.shadows;
}

void RenderQueue::AddParticles(const ParticleSystem& ps) {
    const std::vector<Particle>& list = ps.Particles();
    if (list.empty()) return;
    Mat4 toWorld = ps.SimulationToWorld();
    Quat camRot = view_.camera->GetTransform().Rotation();
    Vec3 camRight = camRot * Vec3::Right(), camUp = camRot * Vec3::Up();

    // Blended particles are drawn far to near so the near ones cover; glows add in any order.
    particleOrder_.clear();
    Vec3 sum;
    for (uint32_t i = 0; i < list.size(); ++i) {
        Vec3 wp = toWorld.MultiplyPoint(list[i].position);
        sum += wp;
        particleOrder_.push_back({Dot(wp - view_.position, view_.forward), i});
    }
    if (!ps.material.additive)
        std::sort(particleOrder_.begin(), particleOrder_.end(), [](auto& a, auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });

    uint32_t first = static_cast<uint32_t>(dynamic_.indices.size());
    for (auto& [depth, i] : particleOrder_) {
        const Particle& p = list[i];
        Color col = ps.ColorOf(p);
        if (col.a <= 0.003f) continue;
        Vec3 wp = toWorld.MultiplyPoint(p.position);
        float h = ps.SizeOf(p) * 0.5f, w = h * ps.aspect;
        Vec3 q[4];
        switch (ps.renderMode) {
        case ParticleRenderMode::Billboard: {
            float a = p.rotation.z * kDeg2Rad, c = std::cos(a), s = std::sin(a);
            Vec3 rx = camRight * c + camUp * s, ry = camUp * c - camRight * s;
            q[0] = wp - rx * w - ry * h, q[1] = wp + rx * w - ry * h, q[2] = wp + rx * w + ry * h, q[3] = wp - rx * w + ry * h;
            break;
        }
        case ParticleRenderMode::Stretched: {
            Vec3 v = toWorld.MultiplyVector(p.velocity);
            float speed = v.Length();
            // A particle at rest has no direction, so camUp stands in and the division by zero is
            // avoided. side is square to the axis and to the line to the eye, which turns the
            // streak's flat face to the viewer.
            Vec3 axis = speed > 1e-4f ? v / speed : camUp;
            Vec3 side = Cross(axis, view_.position - wp).Normalized() * w;
            // With h = 0.1, speed 4 and lengthScale 0.05 the streak reaches 0.1 ahead of wp and
            // 0.3 behind it.
            Vec3 head = wp + axis * h, tail = wp - axis * (h + speed * ps.lengthScale);
            q[0] = tail - side, q[1] = tail + side, q[2] = head + side, q[3] = head - side;
            break;
        }
        case ParticleRenderMode::Oriented: {
            Quat r = Quat::Euler(p.rotation);
            Vec3 rx = r * Vec3{w, 0, 0}, ry = r * Vec3{0, h, 0};
            q[0] = wp - rx - ry, q[1] = wp + rx - ry, q[2] = wp + rx + ry, q[3] = wp - rx + ry;
            break;
        }
        }
        PushQuad(dynamic_, q, col);
        ++stats_.particles;
    }
    uint32_t count = static_cast<uint32_t>(dynamic_.indices.size()) - first;
    if (!count) return;
    DrawItem item;
    item.mesh = &dynamic_;
    item.material = &ps.material;
    item.firstIndex = first;
    item.indexCount = count;
    // A whole system is one item, so against other transparent items it sorts by the mean position
    // of its particles, the faint ones skipped above included.
    item.depth = Dot(sum / static_cast<float>(list.size()) - view_.position, view_.forward);
    item.sortingOrder = ps.sortingOrder;
    Push(transparent_, item);
}

void RenderQueue::AddTrail(const TrailRenderer& tr) {
    // Works on a copy, so the head added below never enters the component's own points.
    trailPoints_.assign(tr.Points().begin(), tr.Points().end());
    double now = GameClock().Time();
    // The head follows the object to this very frame, between recorded points.
    if (tr.emitting) {
        Vec3 head = tr.GetTransform().Position();
        if (trailPoints_.empty() || Distance(trailPoints_.back().position, head) > 1e-4f) trailPoints_.push_back({head, now});
    }
    size_t n = trailPoints_.size();
    if (n < 2 || tr.time <= 0) return;
    uint32_t first = static_cast<uint32_t>(dynamic_.indices.size());
    uint32_t base = static_cast<uint32_t>(dynamic_.positions.size());
    for (size_t i = 0; i < n; ++i) {
        const TrailPoint& p = trailPoints_[i];
        // f is the point's age as a share of its life, 0 when new and 1 at the end: with time 0.5
        // a point of age 0.25 gets 0.5, halfway between the start and end width and colour.
        float f = Clamp01(static_cast<float>((now - p.time) / tr.time));
        float width = Lerp(tr.startWidth, tr.endWidth, f);
        Color col = Lerp(tr.startColor, tr.endColor, f);
        // Neighbours on both sides give the tangent; the first and last points have just one, so
        // the index is clamped there.
        Vec3 tangent = trailPoints_[std::min(i + 1, n - 1)].position - trailPoints_[i > 0 ? i - 1 : 0].position;
        Vec3 side = Cross(tangent, view_.position - p.position).Normalized() * (width * 0.5f);
        PushVertex(dynamic_, p.position - side, {f, 0}, col);
        PushVertex(dynamic_, p.position + side, {f, 1}, col);
        if (i + 1 < n) {
            // Point i owns vertices 2i and 2i + 1 after base, and each segment joins them to the
            // next pair: with base 0 the first is 0, 1, 3 and 0, 3, 2.
            uint32_t a = base + static_cast<uint32_t>(i) * 2;
            dynamic_.indices.insert(dynamic_.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    DrawItem item;
    item.mesh = &dynamic_;
    item.material = &tr.material;
    item.firstIndex = first;
    item.indexCount = static_cast<uint32_t>(dynamic_.indices.size()) - first;
    Vec3 mid = (trailPoints_.front().position + trailPoints_.back().position) * 0.5f;
    item.depth = Dot(mid - view_.position, view_.forward);
    item.sortingOrder = tr.sortingOrder;
    Push(transparent_, item);
    ++stats_.trails;
}

}  // namespace eng
