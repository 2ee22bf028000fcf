/*
 * Adds the UI's component types, and the 3D TextMesh with them, to the ComponentRegistry in one
 * function. A new component type in this folder needs its own line here to be registered along
 * with the others.
 */
#include "core/content.h"
#include "ui/button.h"
#include "ui/grid_layout.h"
#include "ui/joystick.h"
#include "ui/offscreen_arrow.h"
#include "ui/rect_transform.h"
#include "ui/scroll_rect.h"
#include "ui/text_mesh.h"
#include "ui/widgets.h"

namespace eng {

void RegisterUiComponents() {
    ComponentRegistry::Add<RectTransform>();
    ComponentRegistry::Add<Canvas>();
    ComponentRegistry::Add<CanvasScaler>();
    ComponentRegistry::Add<CanvasGroup>();
    ComponentRegistry::Add<Image>();
    ComponentRegistry::Add<Text>();
    ComponentRegistry::Add<Mask>();
    ComponentRegistry::Add<Button>();
    ComponentRegistry::Add<GridLayout>();
    ComponentRegistry::Add<ScrollRect>();
    ComponentRegistry::Add<FloatingJoystick>();
    ComponentRegistry::Add<OffscreenArrow>();
    ComponentRegistry::Add<TextMesh>();
}

}  // namespace eng
