/*
 * Registers the duel's level and display types, the shared duel parts, and the duel tactic under
 * this level's type name.
 */
#include "minigames/skill/ddakji/register.h"

#include "core/content.h"
#include "minigames/skill/ddakji/ddakji.h"
#include "minigames/skill/duel/duel_tactic.h"
#include "minigames/skill/duel/register_duel.h"

namespace game {

void RegisterDdakji() {
    eng::ComponentRegistry::Add<Ddakji>();
    eng::ComponentRegistry::Add<UIDdakji>();
    RegisterPaperDuel();
    RegisterDuelTactic(Ddakji::kTypeName);
}

}  // namespace game
