#include "minigames/skill/tug_of_war/tug_props.h"

#include "characters/hyper_character.h"
#include "core/random.h"
#include "frame/constants.h"
#include "frame/sound_controller.h"
#include "minigames/skill/tug_of_war/tug_of_war.h"
#include "physics/collider.h"

namespace game {

// ---- TugFakeRope

void TugFakeRope::Serialize(eng::Archive& a) {
    a("rigids", rigids);
    a("refresh", refresh);
    a("sfxBreak", sfxBreak);
}

void TugFakeRope::Awake() {
    if (!refresh) return;
    refresh = false;
    std::vector<eng::Rigidbody*> found;
    GetObject()->GetComponentsInChildren(found, true);
    rigids.assign(found.begin(), found.end());
}

void TugFakeRope::Break() {
    if (broken_) return;
    broken_ = true;
    PlaySfx(sfxBreak.Get());
    for (auto& r : rigids) {
        if (!r) continue;
        // Taut, the pieces are triggers so the characters holding them never stand on them.
        for (const auto& comp : r->GetObject()->Components())
            if (auto* c = dynamic_cast<eng::Collider*>(comp.get())) c->isTrigger = false;
        r->isKinematic = false;
        r->useGravity = true;
        r->WakeUp();
    }
}

// ---- TugFlag

void TugFlag::Serialize(eng::Archive& a) { a.Required("theGame", theGame); }

void TugFlag::OnTriggerEnter(eng::Collider& other) {
    TugOfWar* game = theGame.Get();
    if (!game) return;
    const std::string& tag = other.GetObject()->tag;
    if (tag == Constants::Tag::ZoneA) game->Execute(true);
    else if (tag == Constants::Tag::ZoneB) game->Execute(false);
}

// ---- TugWarDeathZone

void TugWarDeathZone::Awake() {
    GetTransform().ReserveChildren(32);  // the fallen of a whole match, taken in mid-level
}

void TugWarDeathZone::OnTriggerEnter(eng::Collider& other) {
    eng::Object* hit = other.GetObject();
    if (hit->tag != Constants::Tag::Player) return;
    HyperCharacter* c = hit->GetComponentInParent<HyperCharacter>();
    // A body reaches the zone with several colliders at once; the first one settles it.
    if (!c || c->GetTransform().Parent() == &GetTransform()) return;
    c->CurrentState = CharacterState::Die;
    c->GetTransform().SetParent(&GetTransform(), true);
    float side = hit->GetTransform().Position().z > GetTransform().Position().z ? -1.0f : 1.0f;
    c->Toss({0, 0, side * eng::Rng().Range(100.0f, 120.0f)}, false, true);
    Haptic(eng::HapticKind::Selection);
}

}  // namespace game
