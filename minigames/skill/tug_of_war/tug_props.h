// The props of tug of war: the rope (rigid pieces that hang taut until the contest is decided,
// then fall slack), the flag tied to its middle (whose contact with a scoring volume decides the
// level) and the trigger in the gap between the platforms that kills whoever falls in.
#pragma once
#include <vector>

#include "core/archive.h"
#include "core/asset.h"
#include "core/object.h"
#include "core/ref.h"
#include "physics/physics_events.h"
#include "physics/rigidbody.h"

namespace eng { class AudioClip; }

namespace game {

class TugOfWar;

class TugFakeRope : public eng::Behaviour<TugFakeRope> {
public:
    static constexpr const char* kTypeName = "TugFakeRope";
    std::vector<eng::Ref<eng::Rigidbody>> rigids;  // kinematic, without gravity while taut
    bool refresh = false;  // when set: `rigids` becomes every body among the children
    eng::Asset<eng::AudioClip> sfxBreak;

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    // Every piece drops under gravity and may be knocked about.
    void Break();
    bool IsBroken() const { return broken_; }

private:
    bool broken_ = false;
};

// Tells the game which scoring volume it reached: "ZoneA" (the player's side) wins, "ZoneB" loses.
class TugFlag : public eng::Behaviour<TugFlag>, public eng::PhysicsEvents {
public:
    static constexpr const char* kTypeName = "TugFlag";
    eng::Ref<TugOfWar> theGame;
    void Serialize(eng::Archive& a) override;
    void OnTriggerEnter(eng::Collider& other) override;
};

// A character tagged "Player" that falls in dies and is thrown towards the middle of the gap; the
// level goes on.
class TugWarDeathZone : public eng::Behaviour<TugWarDeathZone>, public eng::PhysicsEvents {
public:
    static constexpr const char* kTypeName = "TugWarDeathZone";
    void Awake() override;
    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
