// One paper tile of the duel (a folded ddakji tile, or a rock, paper, scissors card): a rigid body
// that is carried while its side throws and lies free on the ground while it is the target. The
// tile in flight reports its landing once: on the other tile (its trigger box met a collider
// tagged "DDakjiPaper" on the way down onto it, or it touched that tile itself) or on anything
// else solid that is not a character. A throw that only skims the other's trigger box on its way
// past lands further on.
#pragma once
#include <functional>

#include "core/archive.h"
#include "core/object.h"
#include "core/ref.h"
#include "physics/collider.h"
#include "physics/physics_events.h"
#include "physics/rigidbody.h"

namespace game {

class DDakjiPaper : public eng::Behaviour<DDakjiPaper>, public eng::PhysicsEvents {
public:
    static constexpr const char* kTypeName = "DDakjiPaper";
    eng::Ref<eng::Rigidbody> Rigid;
    bool IsInTurn = false;  // this is the tile in flight
    // The landing: the struck tile, or null when the tile came down elsewhere.
    std::function<void(DDakjiPaper*)> OnHitByPaper;
    eng::Ref<DDakjiPaper> HitPaper;    // the other tile
    eng::Ref<eng::Collider> HitBox;    // trigger, tagged "DDakjiPaper"; a little larger than the tile
    eng::Ref<eng::Object> eDust;       // template of a self-removing dust puff

    void Serialize(eng::Archive& a) override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnCollisionEnter(const eng::Collision& hit) override;

    // Whether a tile at `at` moving at `velocity` comes down on a tile lying at `target`, the two
    // `reach` apart at most (half the one's width and half the other's) along x and along z:
    // where its flight under `gravity` meets the target's height.
    static bool ComesDownOn(eng::Vec3 at, eng::Vec3 velocity, eng::Vec3 target, float reach, float gravity);

    // Ends the flight as a landing on nothing (a miss), wherever the tile is.
    void LandWhereItIs() { Land(nullptr); }
    void SetHitBoxEnabled(bool on);
    // Carried (kinematic, moved by its parent) or free under gravity; either way at rest.
    void SetCarried(bool carried);
    void Stop();
    // Lies with its top face towards the ground: its own up points below the horizon, read in its
    // parent's frame (the ground's).
    bool IsUpsideDown() const;

private:
    void Land(DDakjiPaper* struck);
};

}  // namespace game
