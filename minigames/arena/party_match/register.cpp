/*
 * One call registers the level, its floor tile and its display as components, then the synthesized
 * clips and the auto-player's tactic, which is filed under PartyMatch's type name.
 */
#include "minigames/arena/party_match/register.h"

#include "core/content.h"
#include "minigames/arena/party_match/party_match.h"
#include "minigames/arena/party_match/party_sounds.h"
#include "minigames/arena/party_match/party_tactic.h"
#include "minigames/arena/party_match/ui_party_match.h"

namespace game {

void RegisterPartyMatch() {
    using eng::ComponentRegistry;
    ComponentRegistry::Add<PartyMatch>();
    ComponentRegistry::Add<PartyMatchTile>();
    ComponentRegistry::Add<UIPartyMatch>();
    RegisterPartySounds();
    RegisterPartyMatchTactic();
}

}  // namespace game
