// The auto-player's colour sort. Once play shows it reads the balls it sees in each container,
// plans the moves that finish the board with a short search, and taps them out: the container to
// take from, a reaction time, then the one to drop on. After every move it looks at the board
// again and keeps to its plan while the board is what it expected. Below full skill, and far more
// on an absent-minded level, it dithers between taps and now and then makes a move the plan did not
// ask for (a wasted one), which costs it time against the clock.
#pragma once

namespace game {
void RegisterColorSortTactic();
}
