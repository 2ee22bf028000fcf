// What one frame shows, worked out on the CPU the same way for every backend: the main camera's
// view, the visible renderers with their world matrices (opaque front to back, transparent back
// to front), blob shadows, and particles and trails turned into camera-facing geometry.
#pragma once
#include <memory>
#include <vector>

#include "core/world.h"
#include "render/components.h"
#include "render/mat4.h"
#include "render/particles.h"

namespace eng {

struct DrawItem {
    const Mesh* mesh = nullptr;
    // The renderer's handle to the mesh, so a backend can tell a new mesh at a reused address
    // from the one it uploaded; null for the queue's own per-frame meshes.
    const std::shared_ptr<const Mesh>* owner = nullptr;
    const Material* material = nullptr;
    Mat4 model;
    uint32_t firstIndex = 0, indexCount = 0;  // a range of mesh->indices
    float depth = 0;                          // metres along the view direction
    int sortingOrder = 0;
    uint32_t sequence = 0;  // collection order: ties sort the same way every run
};

struct RenderView {
    const Camera* camera = nullptr;  // null: no camera, only the background and the UI
    Mat4 view, projection, viewProjection;
    Vec3 position, forward;
    int width = 0, height = 0;       // pixels
    float nearClip = 0.3f, farClip = 500;
    bool clearWithSky = true;
    Color backgroundColor;
};

struct RenderQueueStats {
    int renderers = 0;  // enabled renderers seen
    int culled = 0;     // of those, outside the view
    int particles = 0;
    int trails = 0;
    int shadows = 0;
};

class RenderQueue {
public:
    RenderQueue();
    // Collects what `world` shows through its main camera on a width x height pixel screen.
    // Returns false when there is no camera (the lists are then empty).
    bool Build(const World& world, int width, int height);

    const RenderView& View() const { return view_; }
    const std::vector<DrawItem>& Opaque() const { return opaque_; }
    // Blob shadows, all in one item; drawn after the opaque pass and before the transparent one.
    const std::vector<DrawItem>& Shadows() const { return shadows_; }
    // Sorting order first, then back to front; particles and trails are here too.
    const std::vector<DrawItem>& Transparent() const { return transparent_; }
    const RenderQueueStats& Stats() const { return stats_; }

private:
    void AddRenderer(const MeshRenderer& r);
    void AddParticles(const ParticleSystem& ps);
    void AddTrail(const TrailRenderer& tr);
    void AddShadow(Vec3 min, Vec3 max);
    bool Visible(Vec3 centre, float radius) const;
    void Push(std::vector<DrawItem>& list, DrawItem item);

    RenderView view_;
    Vec4 planes_[6];
    std::vector<DrawItem> opaque_, shadows_, transparent_;
    RenderQueueStats stats_;
    Mesh dynamic_;        // this frame's particles and trails, in world space
    Mesh shadowMesh_;     // this frame's blob shadows
    Material shadowMaterial_;
    Material defaultMaterial_;
    // Scratch kept between frames so a warm queue does not allocate.
    std::vector<const MeshRenderer*> renderers_;
    std::vector<const ParticleSystem*> systems_;
    std::vector<const TrailRenderer*> trails_;
    std::vector<std::pair<float, uint32_t>> particleOrder_;
    std::vector<TrailPoint> trailPoints_;
    uint32_t sequence_ = 0;
};

}  // namespace eng
