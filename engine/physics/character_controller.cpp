/*
 * Move lifts the capsule, carries it sideways and lowers it again, each leg done by SlideMove, and
 * then probes for ground just below. The solids near the whole path are gathered once into a
 * MoveContext on the stack, which SlideMove reaches through context_, so it may only run while
 * Move does. The transform is written once at the end, because SlideMove derives the capsule's
 * offset from it. The grounded_ result carries over to the next Move and decides whether that one
 * may step up.
 */
#include "physics/character_controller.h"

#include <cmath>

#include "physics/collide.h"
#include "physics/physics_world.h"
#include "time/clock.h"

namespace eng {

using detail::ContactSet;
using detail::WorldShape;

namespace {
constexpr int kMaxTouch = 64;

struct MoveContext {
    Collider* solids[kMaxTouch];
    int count = 0;
    float cosSlope = 0.7f;
};
}  // namespace

// Moves in small substeps and pushes the capsule out of whatever it entered; pushing out of a wall
// removes the motion into it and keeps the motion along it, which is the slide.
Vec3 CharacterController::SlideMove(Vec3 start, Vec3 motion, bool vertical, uint8_t& flags) {
    float len = motion.Length();
    // Also avoids dividing a near-zero motion into steps.
    if (len < 1e-7f) return start;
    auto* ctx = static_cast<MoveContext*>(context_);
    WorldShape me;
    BuildShape(me);
    Vec3 offset = me.pos - GetTransform().Position();
    // A substep is at most half the radius, so thin solids are not jumped over: radius 0.5 and 1 m
    // of motion give 4 steps of 0.25. The cap of 32 means that beyond 8 m at that radius the steps
    // grow longer.
    int steps = std::min(32, std::max(1, static_cast<int>(std::ceil(len / std::max(0.05f, me.radius * 0.5f)))));
    Vec3 pos = start;
    for (int s = 0; s < steps; ++s) {
        pos += motion / static_cast<float>(steps);
        // Leaving one solid can push the capsule into another, as in a corner, so the list is gone
        // through up to four times, or until a pass moves nothing.
        for (int pass = 0; pass < 4; ++pass) {
            bool moved = false;
            for (int i = 0; i < ctx->count; ++i) {
                // Rebuilt for every solid because an earlier push in the same pass may have moved
                // pos.
                me.pos = pos + offset;
                detail::SetAxes(me);
                detail::ComputeBounds(me);
                const WorldShape& other = ctx->solids[i]->Shape();
                if (me.min.x > other.max.x || me.max.x < other.min.x || me.min.y > other.max.y ||
                    me.max.y < other.min.y || me.min.z > other.max.z || me.max.z < other.min.z)
                    continue;
                ContactSet cs;
                if (!detail::Collide(me, other, cs) || cs.count == 0) continue;
                float depth = 0;
                for (int k = 0; k < cs.count; ++k) depth = std::max(depth, cs.points[k].depth);
                if (depth <= 1e-5f) continue;
                // The contact normal points from the capsule to the solid; its opposite leads out.
                Vec3 push = -cs.normal;
                if (push.y > ctx->cosSlope) flags |= CollidedBelow;
                else if (push.y < -0.7f) flags |= CollidedAbove;
                else flags |= CollidedSides;
                if (!vertical && push.y < ctx->cosSlope && push.y > -0.7f) {
                    // Too steep to walk up: it holds the mover like a wall.
                    Vec3 flat{push.x, 0, push.z};
                    float fl = flat.Length();
                    if (fl > 1e-4f) {
                        // Leaving sideways takes a longer path than leaving along the normal. On a
                        // 60 degree slope fl is 0.866, so a depth of 0.1 becomes 0.115. The 0.3
                        // limits the stretch to about 3.3 times.
                        depth = depth / std::max(fl, 0.3f);
                        push = flat / fl;
                    }
                }
                pos += push * depth;
                moved = true;
            }
            if (!moved) break;
        }
    }
    return pos;
}

uint8_t CharacterController::Move(Vec3 displacement) {
    if (!IsActiveAndEnabled()) return CollidedNone;  // a switched-off mover stays put
    Transform& t = GetTransform();
    Vec3 start = t.Position();
    WorldShape me;
    BuildShape(me);
    Vec3 offset = me.pos - start;
    float reach = stepOffset + skinWidth + me.radius + 0.05f;
    Vec3 end = me.pos + displacement;
    Vec3 lo{std::min(me.min.x, end.x - me.radius), std::min(me.min.y, end.y - me.radius - me.halfSegment),
            std::min(me.min.z, end.z - me.radius)};
    Vec3 hi{std::max(me.max.x, end.x + me.radius), std::max(me.max.y, end.y + me.radius + me.halfSegment),
            std::max(me.max.z, end.z + me.radius)};
    MoveContext ctx;
    ctx.cosSlope = std::cos(slopeLimit * kDeg2Rad);
    // The margin on all sides covers the step up, the pushes and the ground probe, none of which
    // gathers again. At most kMaxTouch solids take part in the move.
    ctx.count = Physics().GatherSolid(lo - Vec3{reach, reach, reach}, hi + Vec3{reach, reach, reach},
                                      GetObject()->Layer(), this, ctx.solids, kMaxTouch);
    context_ = &ctx;

    uint8_t flags = CollidedNone;
    Vec3 horizontal{displacement.x, 0, displacement.z};
    float rise = std::max(displacement.y, 0.0f);
    // Stepping needs ground from the previous Move and some sideways motion, so the capsule
    // neither climbs ledges in the air nor bobs while standing.
    float step = grounded_ && horizontal.SqrLength() > 1e-10f ? stepOffset : 0.0f;
    Vec3 pos = start;
    uint8_t upFlags = 0;
    if (rise + step > 0) pos = SlideMove(pos, {0, rise + step, 0}, true, upFlags);
    // A ceiling may cut the lift short, so the height really gained is measured.
    float raised = pos.y - start.y;
    flags |= upFlags & CollidedAbove;
    if (rise > 0 && (upFlags & CollidedAbove)) flags |= CollidedAbove;
    pos = SlideMove(pos, horizontal, false, flags);
    float stepBack = std::max(0.0f, raised - rise);
    // Gives back what the step added beyond the requested rise. Moving by y -0.1 after a 0.3 step
    // lowers by 0.4, and landing on a ledge stops it earlier.
    float fall = std::min(displacement.y, 0.0f) - stepBack;
    uint8_t downFlags = 0;
    if (fall < 0) pos = SlideMove(pos, {0, fall, 0}, true, downFlags);
    flags |= downFlags & (CollidedBelow | CollidedSides);

    // Grounded: a walkable surface within the skin below the final capsule.
    grounded_ = false;
    // The capsule stays where it is; skinWidth as the margin makes Collide report surfaces it does
    // not quite touch.
    me.pos = pos + offset;
    detail::SetAxes(me);
    detail::ComputeBounds(me);
    for (int i = 0; i < ctx.count && !grounded_; ++i) {
        ContactSet cs;
        if (!detail::Collide(me, ctx.solids[i]->Shape(), cs, skinWidth) || cs.count == 0) continue;
        if (-cs.normal.y > ctx.cosSlope) grounded_ = true;
    }
    if (grounded_) flags |= CollidedBelow;
    context_ = nullptr;

    t.SetPosition(pos);
    float dt = GameClock().DeltaTime();
    velocity_ = dt > 0 ? (pos - start) / dt : Vec3{};
    return flags;
}

}  // namespace eng
