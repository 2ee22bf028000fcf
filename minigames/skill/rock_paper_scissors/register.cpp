/*
 * Registers this kind's level and display, then reuses the paper duel's registration and its
 * tactic, the latter under this level's own type name.
 */
#include "minigames/skill/rock_paper_scissors/register.h"

#include "core/content.h"
#include "minigames/skill/duel/duel_tactic.h"
#include "minigames/skill/duel/register_duel.h"
#include "minigames/skill/rock_paper_scissors/rock_paper_scissors.h"

namespace game {

void RegisterRockPaperScissors() {
    eng::ComponentRegistry::Add<RockPaperScissors>();
    eng::ComponentRegistry::Add<UIRockPaperScissors>();
    RegisterPaperDuel();
    RegisterDuelTactic(RockPaperScissors::kTypeName);
}

}  // namespace game
