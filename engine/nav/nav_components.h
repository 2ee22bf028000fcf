// Content-side navigation: markers that say which objects are floor and which are in the way,
// and the level-root component that gathers them and bakes the level's NavSurface.
// RegisterNavComponents() makes all of them (and NavMeshAgent) creatable from content files.
#pragma once
#include <vector>

#include "core/archive.h"
#include "core/object.h"
#include "core/world.h"
#include "nav/nav_surface.h"

namespace eng {

class NavCrowd;

// Marks an object as floor: a box of `size` (local units, times the object's scale) at `center`.
class NavWalkable : public Behaviour<NavWalkable> {
public:
    static constexpr const char* kTypeName = "NavWalkable";
    Vec3 center;              // local offset
    Vec3 size = Vec3::One();  // local full extents; (1,1,1) means the object's scale
    void Serialize(Archive& a) override { a("center", center); a("size", size); }
};

// Marks an object agents walk around: a box, or an upright cylinder (diameter size.x, height size.y).
class NavObstacleMarker : public Behaviour<NavObstacleMarker> {
public:
    static constexpr const char* kTypeName = "NavObstacle";
    Vec3 center;
    Vec3 size = Vec3::One();
    bool cylinder = false;
    void Serialize(Archive& a) override { a("center", center); a("size", size); a("cylinder", cylinder); }
};

// Gathers the active, enabled markers under `root` (the whole world when root is null), in world space.
void CollectNavGeometry(const World& world, const Transform* root, std::vector<NavBox>& walkable,
                        std::vector<NavObstacle>& obstacles);

// On a level root: bakes the markers in its hierarchy at Start (or when Bake() is called) and
// hands the surface to a crowd (GameNavCrowd() unless set).
class NavSurfaceBuilder : public Behaviour<NavSurfaceBuilder> {
public:
    static constexpr const char* kTypeName = "NavSurfaceBuilder";
    NavBuildSettings settings;
    bool bakeOnStart = true;
    bool wholeScene = false;  // gather from every object in the world, not just this hierarchy

    NavSurfaceBuilder() = default;
    NavSurfaceBuilder(const NavSurfaceBuilder& o);
    void Serialize(Archive& a) override;
    void Start() override;
    void OnDestroy() override;

    bool Bake();
    const NavSurface& Surface() const { return surface_; }
    void SetCrowd(NavCrowd* crowd) { crowd_ = crowd; }

private:
    NavSurface surface_;
    NavCrowd* crowd_ = nullptr;
    std::vector<NavBox> walkable_;
    std::vector<NavObstacle> obstacles_;
};

void RegisterNavComponents();

}  // namespace eng
