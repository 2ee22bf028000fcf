/*
 * One call adds colour sort's game, board, container, target, display and three prop models to the
 * component registry by type, then hands over its synthesized clips and its auto-player. The
 * auto-player is filed under the type name of ColorSort, so the two stay paired.
 */
#include "minigames/table/color_sort/register.h"

#include "core/content.h"
#include "minigames/table/color_sort/color_sort.h"
#include "minigames/table/color_sort/color_sort_models.h"
#include "minigames/table/color_sort/color_sort_sounds.h"
#include "minigames/table/color_sort/color_sort_tactic.h"
#include "minigames/table/color_sort/ui_color_sort.h"

namespace game {

void RegisterColorSort() {
    using eng::ComponentRegistry;
    ComponentRegistry::Add<ColorSort>();
    ComponentRegistry::Add<ColorSortBoard>();
    ComponentRegistry::Add<ColorSortContainer>();
    ComponentRegistry::Add<ColorSortTarget>();
    ComponentRegistry::Add<UIColorSort>();
    ComponentRegistry::Add<ColorSortTubeModel>();
    ComponentRegistry::Add<ColorSortStandModel>();
    ComponentRegistry::Add<ColorSortHandModel>();
    RegisterColorSortSounds();
    RegisterColorSortTactic();
}

}  // namespace game
