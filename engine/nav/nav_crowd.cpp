/*
 * Moves every joined agent over the surface, once per Step. A step copies positions and velocities
 * into arrays, serves a limited number of path requests, bins the agents into a grid, steers them,
 * moves them, pushes overlaps apart and writes the transforms back. An agent's slot_ is its index
 * in agents_ and in those arrays, so agents must not join or leave during a step. The surface is
 * borrowed, and without one Step does nothing.
 */
#include "nav/nav_crowd.h"

#include <algorithm>
#include <limits>

#include "nav/nav_agent.h"

namespace eng {

namespace {

// Distances and speeds here are measured on the ground plane; height comes from the surface.
Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

// An agent that joins in slot 3 starts its clock at 3, so its first check falls on its fifth step
// of following a path.
constexpr uint32_t kSightCheckEvery = 8;  // steps

float YawOf(Vec3 forward) { return std::atan2(forward.x, forward.z) * kRad2Deg; }

}  // namespace

NavCrowd::NavCrowd(const NavCrowdSettings& settings) : settings_(settings) {
    // These limits protect later code: Neighbours needs room for at least one entry, the range and
    // the horizon are both divisors, and at least one search per step keeps the queue moving.
    settings_.maxNeighbours = std::clamp(settings_.maxNeighbours, 1, 32);
    settings_.neighbourRange = std::max(settings_.neighbourRange, 0.5f);
    settings_.avoidanceHorizon = std::max(settings_.avoidanceHorizon, 0.05f);
    settings_.maxPathSearchesPerStep = std::max(settings_.maxPathSearchesPerStep, 1);
}

// Clears each agent's joined_, so an agent that outlives the crowd does not call back into it.
NavCrowd::~NavCrowd() { Clear(); }

// Old corners mean nothing on a new surface, so paths are dropped and planned again to the same
// destinations. Agents already pending are not queued twice. With a null surface the flags simply
// wait for the next one.
void NavCrowd::SetSurface(const NavSurface* surface) {
    query_.SetSurface(surface);
    for (NavMeshAgent* a : agents_) {
        a->needsSnap_ = true;
        if (a->hasPath_ || a->pathPending_) {
            a->hasPath_ = false;
            if (!a->pathPending_) {
                a->pathPending_ = true;
                requests_.push_back(a);
            }
        }
    }
}

void NavCrowd::Add(NavMeshAgent* agent) {
    if (!agent || agent->joined_ == this) return;
    if (agent->joined_) agent->joined_->Remove(agent);
    agent->joined_ = this;
    agent->slot_ = static_cast<int>(agents_.size());
    agent->velocity_ = {};
    // Staggered by join order, and counted per agent so a crowd's history never changes its motion.
    agent->sightClock_ = static_cast<uint32_t>(agent->slot_);
    agents_.push_back(agent);
    agent->path_.corners.reserve(64);  // long paths later then need no allocation mid-game
    requests_.reserve(agents_.size());
    // The destination was set before joining, when there was no crowd to ask.
    if (agent->pathPending_) requests_.push_back(agent);
    // Enabling snaps the object onto the surface where it stands (or at the first step with one).
    agent->needsSnap_ = true;
    if (Surface() && !Surface()->Empty()) Snap(*agent, agent->GetTransform().Position());
}

void NavCrowd::Remove(NavMeshAgent* agent) {
    if (!agent || agent->joined_ != this) return;
    agents_.erase(agents_.begin() + agent->slot_);
    // Erasing shifts later agents down, so their slots follow: removing slot 1 of four turns 2 and
    // 3 into 1 and 2. Join order is kept because it settles ties and the order of steering.
    for (size_t i = static_cast<size_t>(agent->slot_); i < agents_.size(); ++i) agents_[i]->slot_ = static_cast<int>(i);
    std::erase(requests_, agent);
    agent->joined_ = nullptr;
    agent->slot_ = -1;
}

void NavCrowd::RequestPath(NavMeshAgent* agent) {
    // ResetPath leaves its entry in the queue, so a new destination may find the agent already
    // listed.
    if (agent && agent->joined_ == this && std::find(requests_.begin(), requests_.end(), agent) == requests_.end())
        requests_.push_back(agent);
}

void NavCrowd::Clear() {
    for (NavMeshAgent* a : agents_) {
        a->joined_ = nullptr;
        a->slot_ = -1;
    }
    agents_.clear();
    requests_.clear();
}

void NavCrowd::Snap(NavMeshAgent& a, Vec3 at) {
    const NavSurface* s = Surface();
    Vec3 q;
    // The huge radius makes the search cover practically the whole surface. If nothing is found,
    // needsSnap_ stays set and the next step tries again.
    if (!s || query_.NearestCell(at, std::numeric_limits<int>::max() / 4, -1, &q) < 0) return;
    a.GetTransform().SetPosition(q);
    a.needsSnap_ = false;
    a.velocity_ = {};
}

// Clears the pending flag even when the search fails, so a hopeless request is not repeated. A
// path that is not Invalid is followed if it has two corners or more; corner 0 is the start, so
// walking begins towards corner 1.
void NavCrowd::Plan(NavMeshAgent& a, Vec3 from) {
    a.pathPending_ = false;
    const NavPathStatus status = query_.FindPath(from, a.destination_, a.path_, settings_.snapDistance);
    a.hasPath_ = status != NavPathStatus::Invalid && a.path_.corners.size() >= 2;
    a.corner_ = 1;
    a.remaining_ = a.hasPath_ ? a.path_.Length() : 0.0f;
}

// A counting sort of agents into square cells. With three cells and agents in cells 2, 0 and 2,
// hashStart_ becomes 0, 1, 1, 3 and hashItems_ becomes 1, 0, 2, so cell 2 owns items 1 and 2.
void NavCrowd::BuildHash() {
    const NavSurface& s = *Surface();
    hashSize_ = settings_.neighbourRange;
    hashX_ = s.Origin().x;
    hashZ_ = s.Origin().y;
    // The extra cell covers the remainder: 10 m at a 3 m cell size needs 4 cells, not 3.
    hashW_ = static_cast<int>(static_cast<float>(s.Width()) * s.CellSize() / hashSize_) + 1;
    hashD_ = static_cast<int>(static_cast<float>(s.Depth()) * s.CellSize() / hashSize_) + 1;
    const size_t cells = static_cast<size_t>(hashW_) * static_cast<size_t>(hashD_);
    hashStart_.assign(cells + 1, 0);
    hashCell_.resize(agents_.size());
    hashItems_.resize(agents_.size());
    for (size_t i = 0; i < agents_.size(); ++i) {
        // Agents outside the grid go into its border cells. Neighbours clamps its search the same
        // way, so they are still found.
        const int cx = std::clamp(static_cast<int>((pos_[i].x - hashX_) / hashSize_), 0, hashW_ - 1);
        const int cz = std::clamp(static_cast<int>((pos_[i].z - hashZ_) / hashSize_), 0, hashD_ - 1);
        hashCell_[i] = cz * hashW_ + cx;
        ++hashStart_[static_cast<size_t>(hashCell_[i]) + 1];
    }
    for (size_t c = 0; c < cells; ++c) hashStart_[c + 1] += hashStart_[c];
    // Filled in agent order, so each cell lists its agents in the same order every run.
    disp_.assign(agents_.size(), Vec3{});
    std::vector<int32_t>& fill = hashFill_;
    // A copy of the starts serves as write positions, leaving hashStart_ intact for lookups.
    fill.assign(hashStart_.begin(), hashStart_.end() - 1);
    for (size_t i = 0; i < agents_.size(); ++i)
        hashItems_[static_cast<size_t>(fill[static_cast<size_t>(hashCell_[i])]++)] = static_cast<int32_t>(i);
}

// Writes the nearest agents within range to out, closest first, with squared distances in outDist,
// and returns how many. Both arrays must hold maxCount entries.
int NavCrowd::Neighbours(size_t i, float range, int32_t* out, float* outDist, int maxCount) const {
    const Vec3 p = pos_[i];
    // Agents are binned where they stood at the start of the step; the slack covers one step's motion.
    const float reach = range + 1.0f;
    const int x0 = std::clamp(static_cast<int>((p.x - reach - hashX_) / hashSize_), 0, hashW_ - 1);
    const int x1 = std::clamp(static_cast<int>((p.x + reach - hashX_) / hashSize_), 0, hashW_ - 1);
    const int z0 = std::clamp(static_cast<int>((p.z - reach - hashZ_) / hashSize_), 0, hashD_ - 1);
    const int z1 = std::clamp(static_cast<int>((p.z + reach - hashZ_) / hashSize_), 0, hashD_ - 1);
    int count = 0;
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx) {
            const size_t c = static_cast<size_t>(cz * hashW_ + cx);
            for (int32_t k = hashStart_[c]; k < hashStart_[c + 1]; ++k) {
                const int32_t j = hashItems_[static_cast<size_t>(k)];
                if (static_cast<size_t>(j) == i) continue;
                const float dx = pos_[static_cast<size_t>(j)].x - p.x, dz = pos_[static_cast<size_t>(j)].z - p.z;
                const float d = dx * dx + dz * dz;
                if (d > range * range) continue;
                // Insertion into a short sorted list; ties keep the lower index first.
                int at = count < maxCount ? count : maxCount;
                while (at > 0 && (outDist[at - 1] > d || (outDist[at - 1] == d && out[at - 1] > j))) --at;
                // The list is full of nearer agents. Otherwise a full list loses its farthest:
                // with room for two at 1 and 4, a newcomer at 2 leaves 1 and 2.
                if (at >= maxCount) continue;
                const int last = std::min(count, maxCount - 1);
                for (int m = last; m > at; --m) { out[m] = out[m - 1]; outDist[m] = outDist[m - 1]; }
                out[at] = j;
                outDist[at] = d;
                if (count < maxCount) ++count;
            }
        }
    return count;
}

// Returns where a move really ends. Raycast is true when an edge blocks the way; when it is false,
// its hit gives the height at the far end.
Vec3 NavCrowd::MoveOnSurface(Vec3 from, Vec3 to) const {
    NavHit hit;
    if (!query_.Raycast(from, to, hit)) return {to.x, hit.position.y, to.z};
    const NavSurface& s = *Surface();
    if (!s.Walkable(s.CellX(from.x), s.CellZ(from.z))) {
        // Put back on the surface whatever moved the object off it.
        Vec3 q;
        if (query_.NearestCell(from, static_cast<int>(settings_.snapDistance / s.CellSize()) + 1, -1, &q) >= 0) return q;
        return from;
    }
    // Slide along the edge: keep whichever axis of the move stays on the surface.
    const Vec3 alongX{to.x, from.y, from.z}, alongZ{from.x, from.y, to.z};
    if (!query_.Raycast(from, alongX, hit)) return {alongX.x, hit.position.y, alongX.z};
    if (!query_.Raycast(from, alongZ, hit)) return {alongZ.x, hit.position.y, alongZ.z};
    // Blocked along both axes, as in an inside corner: stay put, but take the cell's height.
    return {from.x, s.Height(s.Index(s.CellX(from.x), s.CellZ(from.z))), from.z};
}

// Picks agent i's velocity for this step in three stages: towards the current corner, turned aside
// for neighbours, then limited by acceleration. Positions stay fixed until all agents are steered,
// but vel_ is updated in place, so later agents already see the new velocities of earlier ones.
void NavCrowd::Steer(size_t i, float dt) {
    NavMeshAgent& a = *agents_[i];
    const Vec3 p = pos_[i];
    Vec3 desired{};
    bool arrived = false;
    if (a.hasPath_) {
        const std::vector<Vec3>& c = a.path_.corners;
        const size_t n = c.size();
        // One and a half steps of travel, so a fast agent does not overshoot a corner and turn
        // back for it. At 3.5 m/s and a 0.02 s step this is 0.105 m.
        const float reach = std::max(0.05f, a.speed * dt * 1.5f);
        // Stops at the last corner, which is left to the arrival test below. Other corners are
        // also cut from within 1 m once the next one is in sight.
        while (a.corner_ + 1 < n) {
            const float d = Flat(c[a.corner_] - p).Length();
            if (d <= reach || (d < 1.0f && query_.LineOfSight(p, c[a.corner_ + 1]))) ++a.corner_;
            else break;
        }
        // Pushed round the wrong side of an obstacle by a neighbour, the corner can drop out of
        // sight; a staggered check finds that and asks for a new path from here.
        if (!a.pathPending_ && ++a.sightClock_ % kSightCheckEvery == 0 &&
            !query_.LineOfSight(p, c[a.corner_])) {
            // hasPath_ stays true, so the agent keeps walking the old path until the new one is
            // planned.
            a.pathPending_ = true;
            requests_.push_back(&a);
        }
        float remaining = Flat(c[a.corner_] - p).Length();
        for (size_t k = a.corner_ + 1; k < n; ++k) remaining += Flat(c[k] - c[k - 1]).Length();
        a.remaining_ = remaining;
        if (!a.isStopped) {
            float spd = std::max(a.speed, 0.0f);
            if (a.corner_ + 1 == n) {
                const float left = remaining - a.stoppingDistance;
                if (left <= 0.01f) {
                    spd = 0;
                    arrived = true;
                } else {
                    // The highest speed from which it can still brake in the distance left: at 8
                    // m/s^2 with 0.25 m to go, 2 m/s.
                    if (a.autoBraking) spd = std::min(spd, std::sqrt(2.0f * std::max(a.acceleration, 0.01f) * left));
                    // Never more than the remaining distance in one step, even without braking.
                    spd = std::min(spd, left / dt);
                }
            }
            desired = Flat(c[a.corner_] - p).Normalized() * spd;
        }
    }

    const float spd = desired.Length();
    if (spd > 1e-4f) {
        // Reciprocal veering: each agent predicts contact with its neighbours and turns aside;
        // when neither side is favoured both keep right, so head-on pairs part instead of stalling.
        const Vec3 fwd = desired / spd, right{fwd.z, 0, -fwd.x};
        const int count = Neighbours(i, settings_.neighbourRange, near_.data(), nearDist_.data(), settings_.maxNeighbours);
        float side = 0;
        for (int k = 0; k < count; ++k) {
            const size_t j = static_cast<size_t>(near_[static_cast<size_t>(k)]);
            const Vec3 d = Flat(pos_[j] - p);
            const float r = a.radius + agents_[j]->radius + settings_.avoidanceMargin;
            const Vec3 vRel = Flat(desired - vel_[j]);
            const float distSq = Dot(d, d);
            float lateral, weight;
            if (distSq < r * r) {
                // Already overlapping, so there is no contact to predict: the neighbour counts in
                // full unless it is behind.
                if (Dot(d, fwd) < 0) continue;  // already behind us
                lateral = Dot(d, right);
                weight = 1.0f;
            } else {
                const float aa = Dot(vRel, vRel), b = Dot(d, vRel);
                // Not closing in, so no contact lies ahead.
                if (aa < 1e-6f || b <= 0) continue;
                const float disc = b * b - aa * (distSq - r * r);
                if (disc <= 0) continue;
                // Earliest time at which the gap shrinks to r. For a neighbour 4 m ahead with r 1
                // and closing at 2 m/s, aa is 4, b is 8 and disc is 4, so t is 1.5 s. A horizon of
                // 3 s would give it a weight of 0.5.
                const float t = (b - std::sqrt(disc)) / aa;
                if (t > settings_.avoidanceHorizon) continue;
                lateral = Dot(d - vRel * t, right);
                weight = 1.0f - t / settings_.avoidanceHorizon;
            }
            // A neighbour to the right pushes left; one to the left or dead ahead pushes right.
            side += (lateral > 1e-3f * r ? -1.0f : 1.0f) * weight;
        }
        // Limits the turn to about 56 degrees, however many neighbours add up. Speed is kept; only
        // the direction changes.
        side = std::clamp(side, -1.5f, 1.5f);
        if (side != 0) desired = (fwd + right * side).Normalized() * spd;
    }

    Vec3 v = vel_[i];
    if (arrived) {
        v = {};
    } else {
        Vec3 dv = desired - v;
        // One limit covers speeding up, braking and veering: 8 m/s^2 over 0.02 s allows a change
        // of 0.16 m/s. Arrival skips it and stops dead.
        const float maxDv = std::max(a.acceleration, 0.0f) * dt, len = dv.Length();
        if (len > maxDv && len > 0) dv = dv * (maxDv / len);
        v += dv;
    }
    vel_[i] = v;
}

void NavCrowd::Separate() {
    const size_t n = agents_.size();
    for (int it = 0; it < settings_.separationIterations; ++it) {
        for (size_t i = 0; i < n; ++i) {
            const float ri = agents_[i]->radius;
            // Reaches as far as the largest radius in the crowd, so a wide neighbour is not
            // missed.
            const int count = Neighbours(i, ri + maxRadius_, near_.data(), nearDist_.data(), settings_.maxNeighbours);
            Vec3 push{};
            for (int k = 0; k < count; ++k) {
                const size_t j = static_cast<size_t>(near_[static_cast<size_t>(k)]);
                const float r = ri + agents_[j]->radius;
                Vec3 d = Flat(pos_[i] - pos_[j]);
                const float dist = d.Length();
                if (dist >= r) continue;
                // Two agents on one spot part along x, the lower index to -x.
                const Vec3 dir = dist > 1e-5f ? d / dist : Vec3{i < j ? -1.0f : 1.0f, 0, 0};
                push += dir * ((r - dist) * 0.5f);
            }
            const float len = push.Length();
            // Pushes from a tight group can add up, so one pass moves an agent by its own radius
            // at most.
            if (len > ri) push = push * (ri / len);
            disp_[i] = push;
        }
        for (size_t i = 0; i < n; ++i)
            if (disp_[i].x != 0 || disp_[i].z != 0) pos_[i] = MoveOnSurface(pos_[i], pos_[i] + disp_[i]);
    }
}

void NavCrowd::Step(float dt) {
    const NavSurface* s = Surface();
    // dt must be positive because velocities are divided by it.
    if (!s || s->Empty() || dt <= 0) return;
    const size_t n = agents_.size();
    start_.resize(n);
    pos_.resize(n);
    vel_.resize(n);
    near_.resize(static_cast<size_t>(settings_.maxNeighbours));
    nearDist_.resize(static_cast<size_t>(settings_.maxNeighbours));
    maxRadius_ = 0;
    for (size_t i = 0; i < n; ++i) {
        NavMeshAgent& a = *agents_[i];
        // Must come before the position is read, or the step would start from the old spot.
        if (a.needsSnap_) Snap(a, a.GetTransform().Position());
        pos_[i] = start_[i] = a.GetTransform().Position();
        vel_[i] = a.velocity_;
        maxRadius_ = std::max(maxRadius_, a.radius);
    }

    size_t served = 0;
    // The rest wait their turn: with a limit of 4, ten requests take three steps. Withdrawn ones
    // use up a place too.
    for (; served < requests_.size() && static_cast<int>(served) < settings_.maxPathSearchesPerStep; ++served) {
        NavMeshAgent* a = requests_[served];
        if (a->pathPending_) Plan(*a, pos_[static_cast<size_t>(a->slot_)]);  // ResetPath may have withdrawn it
    }
    requests_.erase(requests_.begin(), requests_.begin() + static_cast<std::ptrdiff_t>(served));

    BuildHash();
    for (size_t i = 0; i < n; ++i) Steer(i, dt);
    for (size_t i = 0; i < n; ++i) {
        if (vel_[i].x != 0 || vel_[i].z != 0) pos_[i] = MoveOnSurface(pos_[i], pos_[i] + vel_[i] * dt);
        // What the agent really did against walls; the overlap pushes below are not momentum.
        agents_[i]->velocity_ = Flat(pos_[i] - start_[i]) / dt;
    }
    Separate();

    for (size_t i = 0; i < n; ++i) {
        NavMeshAgent& a = *agents_[i];
        const Vec3 moved = Flat(pos_[i] - start_[i]);
        // An agent that did not move is not turned either.
        if (moved.x == 0 && moved.z == 0 && pos_[i].y == start_[i].y) continue;
        Transform& t = a.GetTransform();
        t.SetPosition(pos_[i]);
        const Vec3 facing = Flat(vel_[i]);
        // The threshold is squared, so it means 0.1 m/s. Facing follows the steered velocity, so
        // being pushed by a neighbour does not turn an agent.
        if (facing.SqrLength() > 0.01f && a.angularSpeed > 0) {
            const float yaw = YawOf(t.Forward());
            // At 120 degrees/s and a 0.02 s step, the turn is at most 2.4 degrees.
            const float turn = std::clamp(DeltaAngle(yaw, YawOf(facing)), -a.angularSpeed * dt, a.angularSpeed * dt);
            // Built from yaw alone, so any tilt on the object is lost.
            t.SetRotation(Quat::AngleAxis(yaw + turn, Vec3::Up()));
        }
    }
}

// Created on first use and shared by the agents and surface builders that have no crowd of their
// own set.
NavCrowd& GameNavCrowd() {
    static NavCrowd crowd;
    return crowd;
}

}  // namespace eng
