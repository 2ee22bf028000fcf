/*
 * Carries out what happens when a bomb goes off or a falling rock lands. The bomb is switched off
 * part by part and its object stays, while the rock is disabled at once and destroyed after a
 * delay.
 */
#include "characters/hazards.h"

#include "audio/audio_clip.h"
#include "characters/hyper_character.h"
#include "core/world.h"
#include "physics/collider.h"
#include "render/particles.h"
#include "frame/camera_controller.h"
#include "frame/sound_controller.h"

namespace game {

void Bomb::Serialize(eng::Archive& a) {
    GroundItem::Serialize(a);
    a("eBoom", eBoom);
    a("mesh", mesh);
    a("col", col);
    a("sfxBoom", sfxBoom);
}

void Bomb::Boom() {
    if (eBoom) eBoom->Play();
    if (mesh && mesh->GetObject()) mesh->GetObject()->SetActive(false);
    if (col) col->SetEnabled(false);
    PlaySfx(sfxBoom.Get());
}

void Bomb::Refresh() {
    GroundItem::Refresh();
    GetTransform().SetLocalScale(eng::Vec3::One());
}

void Obstacle::Serialize(eng::Archive& a) {
    a("mesh", mesh);
    a("rigid", rigid);
    a("eHit", eHit);
}

void Obstacle::StartFalling(eng::Vec3 force) {
    if (rigid) rigid->AddForce(force, eng::ForceMode::Impulse);
}

void Obstacle::OnHit() {
    if (spent_) return;
    spent_ = true;
    if (mesh) mesh->SetActive(false);
    std::vector<eng::Collider*> cols;
    GetObject()->GetComponentsInChildren(cols, true);
    // Colliders go off now because the object itself lives 1.5 seconds longer, time for eHit to
    // play.
    for (eng::Collider* c : cols) c->SetEnabled(false);
    if (rigid) rigid->isKinematic = true;
    eng::Ref<eng::Object> self(GetObject());
    Invoke("Spent", 1.5f, [self] {
        if (self) self->GetWorld().Destroy(self.Get());
    });
    if (eHit) eHit->Play();
    if (CameraController* cam = CameraController::Instance()) cam->Shake();
}

void Obstacle::OnCollisionEnter(const eng::Collision& c) {
    if (spent_) return;
    // Breaking comes before the victim is looked up, so the rock is spent even when the collision
    // carries no collider or hits no character.
    OnHit();
    if (!c.collider) return;
    if (auto* victim = c.collider->GetObject()->GetComponentInParent<HyperCharacter>()) victim->GetHit({}, true);
}

}  // namespace game
