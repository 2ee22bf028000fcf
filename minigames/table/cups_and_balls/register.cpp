/*
 * Adds this minigame's component types to the engine's registry, then calls the functions that
 * register its cup animation, its sounds and its tactic, so that one call to RegisterCupsAndBalls
 * makes everything the minigame needs known to the engine.
 */
#include "minigames/table/cups_and_balls/register.h"

#include "core/content.h"
#include "minigames/table/cups_and_balls/cup_models.h"
#include "minigames/table/cups_and_balls/cup_sounds.h"
#include "minigames/table/cups_and_balls/cups_and_balls.h"
#include "minigames/table/cups_and_balls/cups_tactic.h"
#include "minigames/table/cups_and_balls/ui_cups_and_balls.h"

namespace game {

void RegisterCupsAndBalls() {
    using eng::ComponentRegistry;
    ComponentRegistry::Add<CupsAndBalls>();
    ComponentRegistry::Add<CABShellGame>();
    ComponentRegistry::Add<ShellGameCup>();
    ComponentRegistry::Add<UICupsAndBalls>();
    ComponentRegistry::Add<CupModel>();
    ComponentRegistry::Add<BallsModel>();
    RegisterCupAnimation();
    RegisterCupSounds();
    RegisterCupsTactic();
}

}  // namespace game
