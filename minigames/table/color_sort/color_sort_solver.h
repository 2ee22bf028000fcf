// The colour sort puzzle as plain numbers, and a short search that finishes it: the auto-player
// plans with it from the board it sees, and the tests prove with it that every board of the
// templates can be finished. The rules are the board's: a ball leaves a container that is not
// finished (a finished one takes no taps) for any other that is neither full nor finished.
#pragma once
#include <vector>

namespace game {

class ColorSortBoard;

struct SortPuzzle {
    std::vector<std::vector<int>> stacks;  // the colours of each container, bottom first
    std::vector<int> capacity;             // how many balls each holds

    // The containers of `board` as a person sees them (balls in the air are not counted yet).
    static SortPuzzle Of(const ColorSortBoard& board);
    bool IsFinished(int container) const;  // full of one colour (or of no capacity)
    bool IsSolved() const;                 // every container finished or empty
};

struct SortMove {
    int from = -1, to = -1;
    bool operator==(const SortMove&) const = default;
};

bool IsSortMoveAllowed(const SortPuzzle& p, SortMove m);
// Applies an allowed move.
void ApplySortMove(SortPuzzle& p, SortMove m);
// Every allowed move, in container order, into `out` (cleared first).
void AllowedSortMoves(const SortPuzzle& p, std::vector<SortMove>& out);

// Looks at up to `budget` positions for moves that finish the puzzle, in few moves. True with the
// whole plan in `plan` (empty for a puzzle already solved); false when the budget ran out first,
// with `plan` leading towards the most promising position it reached (or empty).
bool SolveSortPuzzle(const SortPuzzle& start, std::vector<SortMove>& plan, int budget = 40000);

}  // namespace game
