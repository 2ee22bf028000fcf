// Steps every registered NavMeshAgent in one pass: pending path searches (a few per step), steering
// along the path, giving way to neighbours found through a spatial hash, moving on the surface and
// separating overlaps. Same agents and inputs in the same order give the same motion.
#pragma once
#include <cstdint>
#include <vector>

#include "nav/nav_query.h"

namespace eng {

class NavMeshAgent;

struct NavCrowdSettings {
    int maxPathSearchesPerStep = 8;  // more requests wait for the next step, in request order
    float neighbourRange = 5.0f;     // metres; agents further away are ignored
    int maxNeighbours = 8;           // nearest ones kept per agent, 1..32
    float avoidanceHorizon = 1.5f;   // seconds ahead a predicted contact makes an agent veer
    float avoidanceMargin = 0.1f;    // metres kept between agents' edges when veering
    int separationIterations = 4;    // overlap-removal passes per step
    float snapDistance = 4.0f;       // metres a start or destination may be off the surface
};

class NavCrowd {
public:
    explicit NavCrowd(const NavCrowdSettings& settings = {});
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Agents are snapped onto a new surface and replan at the next step.
    void SetSurface(const NavSurface* surface);
    const NavSurface* Surface() const { return query_.Surface(); }
    NavQuery& Query() { return query_; }
    const NavCrowdSettings& Settings() const { return settings_; }

    // Agents add and remove themselves when enabled and disabled.
    void Add(NavMeshAgent* agent);
    void Remove(NavMeshAgent* agent);
    // Queues a member's path search (SetDestination calls it).
    void RequestPath(NavMeshAgent* agent);
    int AgentCount() const { return static_cast<int>(agents_.size()); }
    NavMeshAgent* Agent(int i) const { return agents_[static_cast<size_t>(i)]; }
    // Drops every agent (their paths stay as they are).
    void Clear();

    // One step of dt seconds (the fixed step inside the physics hook).
    void Step(float dt);

private:
    void Snap(NavMeshAgent& a, Vec3 at);
    void Plan(NavMeshAgent& a, Vec3 from);
    void Steer(size_t i, float dt);
    void Separate();
    void BuildHash();
    int Neighbours(size_t i, float range, int32_t* out, float* outDist, int maxCount) const;
    Vec3 MoveOnSurface(Vec3 from, Vec3 to) const;

    NavCrowdSettings settings_;
    NavQuery query_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshAgent*> requests_;  // agents waiting for a path, oldest first
    std::vector<Vec3> start_, pos_, vel_, disp_;
    std::vector<int32_t> hashStart_, hashItems_, hashCell_, hashFill_;
    int hashW_ = 0, hashD_ = 0;
    float hashSize_ = 1, hashX_ = 0, hashZ_ = 0;
    float maxRadius_ = 0;
    std::vector<int32_t> near_;
    std::vector<float> nearDist_;
};

// The crowd of the running game; NavSurfaceBuilder puts its surface here.
NavCrowd& GameNavCrowd();

}  // namespace eng
