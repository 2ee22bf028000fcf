#include "minigames/course/doll/course_steering.h"

#include <algorithm>
#include <cmath>

#include "core/object.h"

namespace game {

namespace {
// A crate is 2.2 m wide: this far to one side clears it from wherever the runner met it.
constexpr float kSidestepMetres = 2.0f;
// From a crate's side to the runner's centre when passing it: the body's radius and a margin.
constexpr float kRunnerClearance = 0.8f;
// How far ahead a runner picks its way past a crate, and the walls it keeps inside.
constexpr float kLookAheadMetres = 8.0f;
constexpr float kFieldHalfWidth = 11.0f;
// The lanes a runner weighs when the way ahead is blocked: their spacing, what a metre aside
// costs against a metre of clear run, and the pull of the lane it already makes for.
constexpr float kLaneStep = 0.5f, kAsideCost = 0.5f, kKeepBonus = 0.5f;
// A contestant's body seen from above: its height along the way it points, its girth across.
constexpr float kBodyHalfLength = 0.9f, kBodyRadius = 0.3f;
}  // namespace

void CollectCrates(const eng::Object* o, std::vector<Crate>& out) {
    if (!o->ActiveInHierarchy()) return;
    if (o->tag == "Obstacle") {
        const eng::Transform& t = o->GetTransform();
        eng::Vec3 at = t.Position(), size = t.LossyScale();
        out.push_back({at.x, at.z, std::fabs(size.x) * 0.5f, std::fabs(size.z) * 0.5f});
    }
    for (const eng::Transform* ch : o->GetTransform().Children()) CollectCrates(ch->GetObject(), out);
}

void CollectFallen(const std::vector<eng::Ref<HyperCharacter>>& crowd, std::vector<Crate>& out) {
    for (const auto& c : crowd) {
        const HyperCharacter* who = c.Get();
        if (!who || (who->CurrentState != CharacterState::Die && who->CurrentState != CharacterState::Stunned)) continue;
        // Upright it takes its girth; lying, its length along the way it fell.
        const eng::Transform& t = who->GetObject()->GetTransform();
        eng::Vec3 up = t.Up(), middle = t.Position() + up * kBodyHalfLength;
        out.push_back({middle.x, middle.z, kBodyRadius + kBodyHalfLength * std::fabs(up.x),
                       kBodyRadius + kBodyHalfLength * std::fabs(up.z)});
    }
}

const Crate* CrateAhead(const std::vector<Crate>& crates, float x, float z, float reach) {
    const Crate* nearest = nullptr;
    for (const Crate& c : crates) {
        float front = c.z - c.halfDepth - z;
        if (front < -c.halfDepth * 2 || front > reach || std::fabs(c.x - x) >= c.halfWidth + kRunnerClearance) continue;
        if (!nearest || c.z < nearest->z) nearest = &c;
    }
    return nearest;
}

void CourseSteering::Restart(eng::Vec3 at) {
    lastRunner_ = at;
    sinceCheck_ = -0.3f;
}

// A runner that makes no headway is pressed against a crate or the crowd: slide the thumb to
// one side until it has stepped past, and to the other side when that way is blocked too.
eng::Vec2 CourseSteering::Steer(eng::Vec3 at, BotMind& mind, float dt) {
    sinceCheck_ += dt;
    // A turn toward the side takes the runner a while, so a sidestep is judged over longer.
    if (sinceCheck_ >= (side_ == 0 ? 0.5f : 1.5f)) {
        if (side_ == 0 && at.z - lastRunner_.z < 0.3f) {
            side_ = at.x > 8 ? -1.0f : at.x < -8 ? 1.0f : FreerSide(at, mind);
            steerFromX_ = at.x;
            backOff_ = false;
        } else if (side_ != 0 && std::fabs(at.x - lastRunner_.x) < 0.1f) {
            // Hemmed in both ways (a crate on one side, someone pressing on the other): the
            // second try backs out of the press on a diagonal.
            side_ = -side_;
            backOff_ = true;
        }
        lastRunner_ = at;
        sinceCheck_ = 0;
    }
    if (side_ != 0 && std::fabs(at.x - steerFromX_) >= kSidestepMetres) side_ = 0;
    if (side_ != 0) return backOff_ ? eng::Vec2{side_, -0.7f}.Normalized() : eng::Vec2{side_, 0};
    return OpenWay(at);
}

// The side with no crate or body beside the runner; either, by lot, when both are open.
float CourseSteering::FreerSide(eng::Vec3 at, BotMind& mind) const {
    bool left = !CrateAhead(obstacles, at.x - kSidestepMetres, at.z - 1, 2.5f);
    bool right = !CrateAhead(obstacles, at.x + kSidestepMetres, at.z - 1, 2.5f);
    if (left != right) return left ? -1.0f : 1.0f;
    return mind.rng.Chance(0.5f) ? 1.0f : -1.0f;
}

// Seen from afar, a crate or a body in the lane is passed by the open way: of the lanes across
// the field that the runner can reach without cutting through anything beside it, the one that
// stays clear the farthest, a short step aside before a long one. It heads there on a diagonal,
// flatter the closer the crate ahead.
eng::Vec2 CourseSteering::OpenWay(eng::Vec3 at) {
    const Crate* ahead = CrateAhead(obstacles, at.x, at.z, kLookAheadMetres);
    if (!ahead) {
        aimed_ = false;
        return {0, 1};
    }
    float best = at.x, bestScore = -1e9f;
    for (int way : {-1, 1}) {
        for (float x = at.x;; x += way * kLaneStep) {
            float aside = std::fabs(x - at.x);
            if (std::fabs(x) > kFieldHalfWidth) break;
            const Crate* c = CrateAhead(obstacles, x, at.z, kLookAheadMetres);
            float clear = c ? c->z - c->halfDepth - at.z : kLookAheadMetres;
            // Something level with the runner walls that side off.
            if (aside > 0 && clear < kRunnerClearance) break;
            float score = clear - kAsideCost * aside + (aimed_ && std::fabs(x - aim_) < kLaneStep ? kKeepBonus : 0);
            if (score > bestScore) {
                bestScore = score;
                best = x;
            }
        }
    }
    aim_ = best;
    aimed_ = true;
    float room = ahead->z - ahead->halfDepth - at.z;
    float forward = std::clamp((room - kRunnerClearance) / 2, 0.1f, 1.0f);
    return eng::Vec2{best - at.x, forward}.Normalized();
}

}  // namespace game
