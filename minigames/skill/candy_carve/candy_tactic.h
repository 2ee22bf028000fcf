// The auto-player's candy carve. It looks at the table as a person does: when the boxes are up
// and the hint asks for one, it taps a box; once the lid is off and the clock runs, it taps the
// pieces of the pressed outline it can see, one after another along the line, a reaction time
// apart. Absent-minded, its taps come slower and now and then land a little inside the line, on a
// piece of the shape, which cracks it.
#pragma once
#include <vector>

#include "core/math.h"
#include "frame/autoplay.h"

namespace game {

// One piece as the screen shows it: where a finger lands on it, and whether it is the groove.
struct SeenPiece {
    eng::Vec2 at;
    bool outline = false;
    bool shape = false;
};

// Which piece to tap next: the groove's piece nearest the last tap (a finger tracing the line),
// or, on a slip, the shape's piece nearest that one. -1 when no groove is left in sight.
int NextCarveTap(const std::vector<SeenPiece>& pieces, eng::Vec2 last, bool slip);

void RegisterCandyCarveTactic();

}  // namespace game
