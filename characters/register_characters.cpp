/*
 * Enters the character, weapon, trap and vision components in the engine's component registry, one
 * explicit call for each type.
 */
#include "characters/register_characters.h"

#include "characters/guard.h"
#include "characters/hazard_models.h"
#include "characters/hazards.h"
#include "characters/hunting.h"
#include "characters/hyper_character.h"
#include "characters/vision.h"
#include "characters/weapons.h"
#include "core/content.h"

namespace game {

// Nothing is picked up by itself: a new component type needs its own line here before content can
// use it, and this must run before the first content that contains these components is loaded.
void RegisterCharacterComponents() {
    eng::ComponentRegistry::Add<CharAnimController>();
    eng::ComponentRegistry::Add<AnimationEventController>();
    eng::ComponentRegistry::Add<HyperCharacter>();
    eng::ComponentRegistry::Add<WeaponController>();
    eng::ComponentRegistry::Add<Bullet>();
    eng::ComponentRegistry::Add<HitBox>();
    eng::ComponentRegistry::Add<WeaponBullet>();
    eng::ComponentRegistry::Add<Ground>();
    eng::ComponentRegistry::Add<FOV>();
    eng::ComponentRegistry::Add<CircleFOV>();
    eng::ComponentRegistry::Add<Bomb>();
    eng::ComponentRegistry::Add<GroundBombModel>();
    eng::ComponentRegistry::Add<Obstacle>();
    eng::ComponentRegistry::Add<Human>();
    eng::ComponentRegistry::Add<Huggy>();
    eng::ComponentRegistry::Add<Guard>();
}

}  // namespace game
