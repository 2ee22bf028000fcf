#include "characters/register_characters.h"

#include "characters/hyper_character.h"
#include "core/content.h"

namespace game {

void RegisterCharacterComponents() {
    eng::ComponentRegistry::Add<CharAnimController>();
    eng::ComponentRegistry::Add<AnimationEventController>();
    eng::ComponentRegistry::Add<HyperCharacter>();
    eng::ComponentRegistry::Add<Ground>();
}

}  // namespace game
