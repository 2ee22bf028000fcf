/*
 * Turns floor and obstacle markers into world-space shapes, bakes them into a NavSurface and hands
 * that to a crowd. Bake gathers afresh each time, from the builder's hierarchy or the whole world.
 * The crowd only points at the surface, which the builder owns, so the builder takes it back when
 * destroyed.
 */
#include "nav/nav_components.h"

#include "core/content.h"
#include "nav/nav_agent.h"
#include "nav/nav_crowd.h"

namespace eng {

namespace {

// Heading about the vertical axis: 0 facing +z, 90 facing +x. Tilt is dropped.
float YawDegrees(const Transform& t) {
    const Vec3 f = t.Forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

template <class Marker, class Emit>
void Gather(const World& world, const Transform* root, Emit&& emit) {
    std::vector<Marker*> found;
    if (root) {
        root->GetObject()->GetComponentsInChildren<Marker>(found, false);
    } else {
        world.ForEachObject([&](Object* o) {
            if (!o->ActiveInHierarchy()) return;
            for (auto& c : o->Components())
                if (auto* m = dynamic_cast<Marker*>(c.get())) found.push_back(m);
        });
    }
    for (Marker* m : found) {
        if (!m->Enabled()) continue;
        const Transform& t = m->GetTransform();
        // The centre takes the object's whole transform, but the size takes only its scale, since
        // rotation travels separately as yaw. A size of (1, 1, 1) on an object scaled (4, 1, 2)
        // gives a 4 x 1 x 2 box.
        emit(*m, t.TransformPoint(m->center), Scale(m->size, t.LossyScale()), YawDegrees(t));
    }
}

}  // namespace

// Appends to both lists without clearing them, so Bake empties its own first.
void CollectNavGeometry(const World& world, const Transform* root, std::vector<NavBox>& walkable,
                        std::vector<NavObstacle>& obstacles) {
    Gather<NavWalkable>(world, root, [&](const NavWalkable&, Vec3 c, Vec3 size, float yaw) {
        walkable.push_back({c, size, yaw});
    });
    Gather<NavObstacleMarker>(world, root, [&](const NavObstacleMarker& m, Vec3 c, Vec3 size, float yaw) {
        obstacles.push_back({m.cylinder ? NavObstacle::Shape::Cylinder : NavObstacle::Shape::Box, c, size, yaw});
    });
}

NavSurfaceBuilder::NavSurfaceBuilder(const NavSurfaceBuilder& o)
    : Behaviour<NavSurfaceBuilder>(o), settings(o.settings), bakeOnStart(o.bakeOnStart), wholeScene(o.wholeScene),
      crowd_(o.crowd_) {}

void NavSurfaceBuilder::Serialize(Archive& a) {
    a("cellSize", settings.cellSize);
    a("agentRadius", settings.agentRadius);
    a("agentHeight", settings.agentHeight);
    a("maxClimb", settings.maxClimb);
    a("erodeEdges", settings.erodeEdges);
    a("bakeOnStart", bakeOnStart);
    a("wholeScene", wholeScene);
}

void NavSurfaceBuilder::Start() {
    if (bakeOnStart) Bake();
}

bool NavSurfaceBuilder::Bake() {
    walkable_.clear();
    obstacles_.clear();
    CollectNavGeometry(GetObject()->GetWorld(), wholeScene ? nullptr : &GetTransform(), walkable_, obstacles_);
    const bool ok = surface_.Bake(settings, walkable_, obstacles_);
    NavCrowd& crowd = crowd_ ? *crowd_ : GameNavCrowd();
    // Done even when the bake fails. A rebake passes the same pointer, yet the call still matters:
    // it makes agents snap to the new surface and plan again.
    crowd.SetSurface(&surface_);
    return ok;
}

void NavSurfaceBuilder::OnDestroy() {
    NavCrowd& crowd = crowd_ ? *crowd_ : GameNavCrowd();
    // If another builder has since given this crowd its own surface, that one is left in place.
    if (crowd.Surface() == &surface_) crowd.SetSurface(nullptr);
}

void RegisterNavComponents() {
    ComponentRegistry::Add<NavWalkable>();
    ComponentRegistry::Add<NavObstacleMarker>();
    ComponentRegistry::Add<NavSurfaceBuilder>();
    ComponentRegistry::Add<NavMeshAgent>();
}

}  // namespace eng
