/*
 * The agent's half of path following: it holds the tuning, the destination and the path, while the
 * crowd it has joined plans and moves it. Enabling joins a crowd; disabling or destruction leaves
 * it. SetDestination either shifts the end of the current path or marks a path as pending, which
 * the crowd's Step answers later.
 */
#include "nav/nav_agent.h"

#include "nav/nav_crowd.h"

namespace eng {

// Leaves out joined_ and slot_: with them, removing the copy would erase the original from the
// crowd. The path and destination are not copied either.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Behaviour<NavMeshAgent>(o),
      speed(o.speed),
      acceleration(o.acceleration),
      angularSpeed(o.angularSpeed),
      stoppingDistance(o.stoppingDistance),
      radius(o.radius),
      autoBraking(o.autoBraking),
      isStopped(o.isStopped),
      crowd_(o.crowd_) {}

NavMeshAgent::~NavMeshAgent() {
    // The crowd holds plain pointers, so an agent must leave before it dies.
    if (joined_) joined_->Remove(this);
}

void NavMeshAgent::Serialize(Archive& a) {
    a("speed", speed);
    a("acceleration", acceleration);
    a("angularSpeed", angularSpeed);
    a("stoppingDistance", stoppingDistance);
    a("radius", radius);
    a("autoBraking", autoBraking);
    a("isStopped", isStopped);
}

void NavMeshAgent::OnEnable() {
    NavCrowd* crowd = crowd_ ? crowd_ : &GameNavCrowd();
    crowd->Add(this);
}

void NavMeshAgent::OnDisable() {
    if (joined_) joined_->Remove(this);
    velocity_ = {};
}

// A joined agent moves over at once; otherwise the choice waits for OnEnable. Null leaves a joined
// agent where it is until it is next enabled.
void NavMeshAgent::SetCrowd(NavCrowd* crowd) {
    crowd_ = crowd;
    if (joined_ && joined_ != crowd && crowd) {
        joined_->Remove(this);
        crowd->Add(this);
    }
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    destination_ = target;
    NavCrowd* crowd = joined_ ? joined_ : (crowd_ ? crowd_ : &GameNavCrowd());
    if (!crowd->Surface() || crowd->Surface()->Empty()) {
        pathPending_ = false;
        return false;
    }
    // Following a target that moves a little: when the new end is in plain view of the last
    // corner, only the end moves and no search is needed.
    if (hasPath_ && !pathPending_ && path_.status == NavPathStatus::Complete && path_.corners.size() >= 2) {
        NavHit hit;
        const size_t last = path_.corners.size() - 1;
        const Vec3 from = path_.corners[last - 1];
        if (crowd->Query().SamplePosition(target, crowd->Settings().snapDistance, hit) &&
            Distance(hit.position, path_.corners[last]) < 2.0f && crowd->Query().LineOfSight(from, hit.position)) {
            // The number of corners is unchanged, so corner_ stays valid, and the next Steer
            // recomputes remaining_.
            path_.corners[last] = hit.position;
            return true;
        }
    }
    // A search already pending reads destination_ when it is served, so it needs no second
    // request. Without a crowd the flag alone is kept, and Add queues it on joining.
    if (!pathPending_) {
        pathPending_ = true;
        if (joined_) joined_->RequestPath(this);
    }
    return true;
}

float NavMeshAgent::RemainingDistance() const {
    if (pathPending_) return std::numeric_limits<float>::infinity();
    return hasPath_ ? remaining_ : 0.0f;
}

// Any queued request stays in the crowd, which skips it because pathPending_ is false.
void NavMeshAgent::ResetPath() {
    path_.corners.clear();
    path_.status = NavPathStatus::Invalid;
    corner_ = 1;
    hasPath_ = false;
    pathPending_ = false;
    remaining_ = 0;
}

}  // namespace eng
