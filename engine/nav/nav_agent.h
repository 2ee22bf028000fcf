// A character that walks the level's NavSurface: set a destination and it plans a path, then
// moves and turns its object along it on the surface, giving way to other agents. Agents move in
// their NavCrowd's Step, which runs once per physics step (the lead's physics hook calls it).
#pragma once
#include <cstdint>
#include <limits>

#include "core/archive.h"
#include "core/object.h"
#include "nav/nav_query.h"

namespace eng {

class NavCrowd;

class NavMeshAgent : public Behaviour<NavMeshAgent> {
public:
    static constexpr const char* kTypeName = "NavMeshAgent";

    float speed = 3.5f;           // m/s, top speed along the path
    float acceleration = 8.0f;    // m/s^2, for speeding up, braking and giving way
    float angularSpeed = 120.0f;  // degrees/s the object turns towards its motion
    float stoppingDistance = 0;   // metres from the destination at which it stops
    float radius = 0.5f;          // metres, for keeping clear of other agents
    bool autoBraking = true;      // slow down to stop at the destination rather than overshoot
    bool isStopped = false;       // brake and hold position; the path is kept

    NavMeshAgent() = default;
    NavMeshAgent(const NavMeshAgent& o);
    ~NavMeshAgent() override;

    void Serialize(Archive& a) override;
    void OnEnable() override;
    void OnDisable() override;

    // Plans a path there at the crowd's next step (pathPending until then). False without a crowd surface.
    bool SetDestination(Vec3 target);
    Vec3 Destination() const { return destination_; }
    bool PathPending() const { return pathPending_; }
    bool HasPath() const { return hasPath_; }
    NavPathStatus PathStatus() const { return path_.status; }
    const NavPath& Path() const { return path_; }
    // Metres left along the path; infinity while pending, 0 with no path.
    float RemainingDistance() const;
    Vec3 Velocity() const { return velocity_; }
    void ResetPath();

    // The crowd this agent joins when enabled; GameNavCrowd() unless set.
    void SetCrowd(NavCrowd* crowd);
    NavCrowd* Crowd() const { return joined_; }

private:
    friend class NavCrowd;
    NavCrowd* crowd_ = nullptr;
    NavCrowd* joined_ = nullptr;
    int slot_ = -1;
    NavPath path_;
    size_t corner_ = 1;  // index in path_.corners of the corner being walked to
    Vec3 destination_;
    Vec3 velocity_;
    float remaining_ = 0;
    uint32_t sightClock_ = 0;
    bool pathPending_ = false;
    bool hasPath_ = false;
    bool needsSnap_ = false;
};

}  // namespace eng
