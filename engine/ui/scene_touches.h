// Touches that no screen element takes go to the 3D object under the finger: a ray from the
// main camera picks the first solid collider, and the first pointer handler on its object or a
// parent gets down, up, and then a click or a drag, told apart as on the screen.
#pragma once

namespace eng {

class UiSystem;
class World;

void RouteSceneTouches(UiSystem& ui, World& world);

}  // namespace eng
