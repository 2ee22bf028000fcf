#include "minigames/kinds.h"

#include "minigames/course/glass_bridge/register.h"
#include "minigames/course/red_light/register.h"
#include "minigames/skill/candy_carve/register.h"
#include "minigames/skill/ddakji/register.h"
#include "minigames/skill/marble_play/register.h"
#include "minigames/skill/rock_paper_scissors/register.h"
#include "minigames/skill/tug_of_war/register.h"

namespace game {

void RegisterMinigames() {
    RegisterRedLight();
    RegisterTugOfWar();
    RegisterGlassBridge();
    RegisterDdakji();
    RegisterRockPaperScissors();
    RegisterCandyCarve();
    RegisterMarblePlay();
}

}  // namespace game
