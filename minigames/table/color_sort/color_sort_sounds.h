// Colour sort's own sounds, synthesized at start: "sort_drop", a ball clinking into a glass tube,
// and "sort_complete", a bright run of chimes for a tube filled with one colour.
#pragma once

namespace game {
void RegisterColorSortSounds();
}
