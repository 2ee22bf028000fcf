/*
 * Runs the registration function of each of fourteen mini-game kinds, one after another, with no
 * arguments, conditions or shared state between them. Each kind needs both its register.h include
 * and its call here: the include alone registers nothing.
 */
#include "minigames/kinds.h"

#include "minigames/arena/bloody_factory/register.h"
#include "minigames/arena/party_match/register.h"
#include "minigames/arena/survival_pusher/register.h"
#include "minigames/arena/tik_tak_boom/register.h"
#include "minigames/course/glass_bridge/register.h"
#include "minigames/course/red_light/register.h"
#include "minigames/course/red_light_candy/register.h"
#include "minigames/skill/candy_carve/register.h"
#include "minigames/skill/ddakji/register.h"
#include "minigames/skill/marble_play/register.h"
#include "minigames/skill/rock_paper_scissors/register.h"
#include "minigames/skill/tug_of_war/register.h"
#include "minigames/table/color_sort/register.h"
#include "minigames/table/cups_and_balls/register.h"

namespace game {

// There is no guard against a second call: it would run all fourteen registrations again.
void RegisterMinigames() {
    RegisterRedLight();
    RegisterTugOfWar();
    RegisterGlassBridge();
    RegisterDdakji();
    RegisterRockPaperScissors();
    RegisterCandyCarve();
    RegisterMarblePlay();
    RegisterSurvivalPusher();
    RegisterTikTakBoom();
    RegisterPartyMatch();
    RegisterCupsAndBalls();
    RegisterColorSort();
    RegisterBloodyFactory();
    RegisterRedLightCandy();
}

}  // namespace game
