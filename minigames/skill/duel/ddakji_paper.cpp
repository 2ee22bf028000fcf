#include "minigames/skill/duel/ddakji_paper.h"

#include <algorithm>
#include <cmath>

#include "characters/character.h"
#include "frame/constants.h"
#include "frame/visual_components.h"
#include "physics/physics_world.h"
#include "render/particles.h"

namespace game {

void DDakjiPaper::Serialize(eng::Archive& a) {
    a.Required("Rigid", Rigid);
    a.Required("HitBox", HitBox);
    a("eDust", eDust);
}

namespace {
// Half a tile's width across x, from its solid box.
float HalfWidth(const DDakjiPaper& tile) {
    const auto* box = tile.GetObject()->GetComponent<eng::BoxCollider>();
    return box ? box->size.x * std::fabs(tile.GetTransform().LossyScale().x) / 2 : 0.2f;
}
}  // namespace

bool DDakjiPaper::ComesDownOn(eng::Vec3 at, eng::Vec3 velocity, eng::Vec3 target, float reach, float gravity) {
    const float drop = std::max(at.y - target.y, 0.0f);
    const float g = std::max(gravity, 0.01f);
    // The moment the fall reaches the target's height: drop = -vy t + g t^2 / 2.
    const float t = (velocity.y + std::sqrt(velocity.y * velocity.y + 2 * g * drop)) / g;
    const float x = at.x + velocity.x * t, z = at.z + velocity.z * t;
    return std::fabs(x - target.x) <= reach && std::fabs(z - target.z) <= reach;
}

void DDakjiPaper::OnTriggerEnter(eng::Collider& other) {
    if (!IsInTurn || other.GetObject()->tag != Constants::Tag::DDakjiPaper) return;
    // Only the other tile counts; its own trigger box does not strike itself.
    if (other.GetObject()->GetComponentInParent<DDakjiPaper>() == this) return;
    DDakjiPaper* target = HitPaper.Get();
    // The box reaches well above the tile, so a low throw at a point beyond it passes through:
    // that one strikes nothing here.
    if (target && Rigid &&
        !ComesDownOn(GetTransform().Position(), Rigid->Velocity(), target->GetTransform().Position(),
                     HalfWidth(*this) + HalfWidth(*target), -eng::Physics().Gravity().y))
        return;
    Land(target);
}

void DDakjiPaper::OnCollisionEnter(const eng::Collision& hit) {
    if (!IsInTurn || !hit.collider) return;
    eng::Object* o = hit.collider->GetObject();
    if (o->tag == Constants::Tag::DDakjiPaper) {
        // Coming down on the other tile itself strikes it, wherever its trigger box was passed.
        DDakjiPaper* struck = o->GetComponentInParent<DDakjiPaper>();
        if (struck && struck != this) Land(struck);
        return;
    }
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
