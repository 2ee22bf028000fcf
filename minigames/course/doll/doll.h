// The giant doll both red light kinds race under: she turns her head half a circle at a time,
// judges whether she can see a point past the crates tagged "Obstacle", and shoots whoever she is
// told to with one bullet from one of her muzzles (in the candy kind, crates or not).
#pragma once
#include <functional>
#include <vector>

#include "characters/hyper_character.h"
#include "core/archive.h"
#include "core/asset.h"
#include "core/ref.h"
#include "physics/physics_world.h"

namespace eng { class AudioClip; }

namespace game {

class SingleLevelController;

class Doll : public eng::Behaviour<Doll> {
public:
    static constexpr const char* kTypeName = "Doll";
    eng::Ref<eng::Object> eShoot;   // template of a self-recycling muzzle flash
    eng::Ref<eng::Object> bullet;   // template with a Bullet
    eng::Ref<eng::Object> head;     // turns about its own up axis
    FloatRange animDuration{0.6f, 0.9f};  // seconds of one half-turn
    std::vector<eng::Ref<eng::Object>> muzzles;  // the first is also the eye
    eng::Asset<eng::AudioClip> sfxTurning, sfxShot;
    bool IsDoneRotating = true;
    eng::RaycastHit hitInfo;
    // Whose IsLevelReady lets a strike land when a bullet's flight time is up; empty: the loaded level.
    eng::Ref<SingleLevelController> level;

    void Serialize(eng::Archive& a) override;
    void Start() override;
    // Half a turn, always the same way (two calls make a full circle), then `done`.
    void TurnHead(std::function<void()> done);
    bool IsTurning() const { return !IsDoneRotating; }
    // One bullet at `target` (still in play); by default only when she can see it past the crates.
    void Shoot(HyperCharacter* target, bool needsSight = true);
    // Makes `count` shots ready now, so that a volley copies none.
    void ReserveShots(int count);
    bool CanSeeTarget(eng::Vec3 point);
    // True when her face is turned toward `point` (seen from above).
    bool Faces(eng::Vec3 point);
    // The eyes glow red while the doll watches (on a DollModel, if there is one).
    void SetWatching(bool watching);

private:
    // An empty head or muzzle list is taken from the DollModel on the same object.
    void FindParts();
    std::function<void()> turnDone_;
    ShotPool shots_;
};

// Still racing: neither over the line nor down.
bool InPlay(const HyperCharacter* c);
// Where the doll aims at a character: its hit point, else its feet.
eng::Vec3 AimOf(const HyperCharacter& c);
// Stunned, and stopped where it stands: a frozen runner must not slide on.
void Freeze(HyperCharacter& c);

}  // namespace game
