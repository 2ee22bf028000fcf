#include "minigames/skill/duel/register_duel.h"

#include "core/content.h"
#include "minigames/skill/duel/ddakji_paper.h"
#include "minigames/skill/duel/duel_models.h"
#include "minigames/skill/duel/duel_sounds.h"
#include "minigames/skill/duel/paper_duel.h"
#include "ui/ui_event.h"

namespace game {

void RegisterPaperDuel() {
    using eng::ComponentRegistry;
    ComponentRegistry::Add<DDakjiPaper>();
    ComponentRegistry::Add<DuelPieceModel>();
    ComponentRegistry::Add<DuelAimModel>();
    RegisterDuelSounds();
    // The reward buttons name the duel's base, so both kinds' templates wire them alike.
    eng::MethodRegistry::Add<PaperDuel>("PaperDuel", "ChoosePunishOption", [](eng::Component& c, const eng::CallArg& a) {
        static_cast<PaperDuel&>(c).ChoosePunishOption(a.AsInt());
    });
}

}  // namespace game
