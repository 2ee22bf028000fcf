/*
 * Makes the bomb game known to the engine in one call: its seven component types go into the
 * component registry, so that scenes can create them, and its sounds and the auto-player's tactic
 * then register through functions of their own.
 */
#include "minigames/arena/tik_tak_boom/register.h"

#include "core/content.h"
#include "minigames/arena/tik_tak_boom/boom_models.h"
#include "minigames/arena/tik_tak_boom/boom_sounds.h"
#include "minigames/arena/tik_tak_boom/boom_tactic.h"
#include "minigames/arena/tik_tak_boom/tik_tak_boom.h"
#include "minigames/arena/tik_tak_boom/ui_tik_tak_boom.h"

namespace game {

void RegisterTikTakBoom() {
    using eng::ComponentRegistry;
    ComponentRegistry::Add<TikTakBoom>();
    ComponentRegistry::Add<TimedBomb>();
    ComponentRegistry::Add<OffScreenIndicatorBomb>();
    ComponentRegistry::Add<UITikTakBoom>();
    ComponentRegistry::Add<BombModel>();
    ComponentRegistry::Add<BombArrowModel>();
    ComponentRegistry::Add<ChosenRingModel>();
    RegisterTikTakBoomSounds();
    RegisterTikTakBoomTactic();
}

}  // namespace game
