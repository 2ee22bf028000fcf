#include "minigames/skill/duel/ddakji_paper.h"

#include "characters/character.h"
#include "frame/constants.h"
#include "frame/visual_components.h"
#include "render/particles.h"

namespace game {

void DDakjiPaper::Serialize(eng::Archive& a) {
    a.Required("Rigid", Rigid);
    a.Required("HitBox", HitBox);
    a("eDust", eDust);
}

void DDakjiPaper::OnTriggerEnter(eng::Collider& other) {
    if (!IsInTurn || other.GetObject()->tag != Constants::Tag::DDakjiPaper) return;
    // Only the other tile counts; its own trigger box does not strike itself.
    if (other.GetObject()->GetComponentInParent<DDakjiPaper>() == this) return;
    Land(HitPaper.Get());
}

void DDakjiPaper::OnCollisionEnter(const eng::Collision& hit) {
    if (!IsInTurn || !hit.collider) return;
    eng::Object* o = hit.collider->GetObject();
    if (o->tag == Constants::Tag::DDakjiPaper) return;
    // Brushing the thrower's arm or body on the way down is not a landing: the tile lands where
    // it comes down.
    if (o->GetComponentInParent<Character>()) return;
    Land(nullptr);
}

void DDakjiPaper::Land(DDakjiPaper* struck) {
    IsInTurn = false;
    if (eDust) {
        eng::Transform* parent = GetTransform().Parent();
        if (eng::Object* fx = GetObject()->GetWorld().Instantiate(*eDust, parent, true)) {
            fx->GetTransform().SetPosition(GetTransform().Position());
            fx->SetActive(true);
            if (auto* ps = fx->GetComponentInChildren<eng::ParticleSystem>(true)) ps->Play();
        }
    }
    if (HitBox) HitBox->SetEnabled(false);
    if (OnHitByPaper) OnHitByPaper(struck);
}

void DDakjiPaper::SetHitBoxEnabled(bool on) {
    if (HitBox) HitBox->SetEnabled(on);
}

void DDakjiPaper::SetCarried(bool carried) {
    if (!Rigid) return;
    Rigid->isKinematic = carried;
    Stop();
}

void DDakjiPaper::Stop() {
    if (!Rigid) return;
    Rigid->SetVelocity({});
    Rigid->SetAngularVelocity({});
}

bool DDakjiPaper::IsUpsideDown() const {
    return (GetTransform().LocalRotation() * eng::Vec3{0, 1, 0}).y < 0;
}

}  // namespace game
