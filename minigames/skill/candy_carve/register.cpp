/*
 * Makes the candy level usable by name: its component types go into the registry, then its box
 * animation, sounds and auto-player tactic are registered.
 */
#include "minigames/skill/candy_carve/register.h"

#include "core/content.h"
#include "minigames/skill/candy_carve/candy_carve.h"
#include "minigames/skill/candy_carve/candy_models.h"
#include "minigames/skill/candy_carve/candy_sounds.h"
#include "minigames/skill/candy_carve/candy_tactic.h"
#include "minigames/skill/candy_carve/ui_carve_candy.h"

namespace game {

void RegisterCandyCarve() {
    using eng::ComponentRegistry;
    ComponentRegistry::Add<CandyCarve>();
    ComponentRegistry::Add<CandyBox>();
    ComponentRegistry::Add<CandyPiece>();
    ComponentRegistry::Add<UICarveCandy>();
    ComponentRegistry::Add<CandyPieceModel>();
    ComponentRegistry::Add<CandyTrayModel>();
    ComponentRegistry::Add<CandyLidModel>();
    ComponentRegistry::Add<CandyHandModel>();
    RegisterCandyBoxAnimation();
    RegisterCandySounds();
    // The tactic is keyed by CandyCarve's type name, the same name its component carries, so the
    // two must stay in step.
    RegisterCandyCarveTactic();
}

}  // namespace game
