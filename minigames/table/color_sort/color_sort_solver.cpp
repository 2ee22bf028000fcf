/*
 * Turns a colour-sort board into plain stacks of colour numbers and searches for a list of
 * single-ball moves that solves it. The move rules work on that copy, so the board's own objects
 * stay untouched. The search grows a tree of positions held in one vector, expands the most
 * promising first and skips layouts it has already met. Once a solved position turns up, or the
 * budget or the positions run out, the plan is read back through the parent links.
 */
#include "minigames/table/color_sort/color_sort_solver.h"

#include <algorithm>
#include <cstdint>
#include <queue>
#include <string>
#include <unordered_set>

#include "minigames/table/color_sort/color_sort.h"

namespace game {

// A missing container still adds an empty stack of capacity 0, so stack i stays container i and a
// move's indices fit the board.
SortPuzzle SortPuzzle::Of(const ColorSortBoard& board) {
    SortPuzzle p;
    for (const auto& ref : board.containers) {
        const ColorSortContainer* c = ref.Get();
        std::vector<int> stack;
        if (c)
            for (const auto& t : c->Targets)
                if (t) stack.push_back(static_cast<int>(t->Color));
        p.stacks.push_back(std::move(stack));
        p.capacity.push_back(c ? static_cast<int>(c->Colors.size()) : 0);
    }
    return p;
}

// With capacity 0 an empty stack counts as finished: all_of holds on an empty range and never
// calls front().
bool SortPuzzle::IsFinished(int i) const {
    const auto& s = stacks[static_cast<size_t>(i)];
    if (static_cast<int>(s.size()) < capacity[static_cast<size_t>(i)]) return false;
    return std::all_of(s.begin(), s.end(), [&](int c) { return c == s.front(); });
}

bool SortPuzzle::IsSolved() const {
    for (int i = 0; i < static_cast<int>(stacks.size()); ++i)
        if (!stacks[static_cast<size_t>(i)].empty() && !IsFinished(i)) return false;
    return true;
}

// The index checks come first because the stack lookups below rely on them. Colours are not
// compared, as on the board.
bool IsSortMoveAllowed(const SortPuzzle& p, SortMove m) {
    int n = static_cast<int>(p.stacks.size());
    if (m.from < 0 || m.to < 0 || m.from >= n || m.to >= n || m.from == m.to) return false;
    const auto& to = p.stacks[static_cast<size_t>(m.to)];
    return !p.stacks[static_cast<size_t>(m.from)].empty() && !p.IsFinished(m.from) && !p.IsFinished(m.to) &&
           static_cast<int>(to.size()) < p.capacity[static_cast<size_t>(m.to)];
}

// Checks nothing: the source must hold a ball, since back() and pop_back() are undefined on an
// empty stack.
void ApplySortMove(SortPuzzle& p, SortMove m) {
    auto& from = p.stacks[static_cast<size_t>(m.from)];
    p.stacks[static_cast<size_t>(m.to)].push_back(from.back());
    from.pop_back();
}

void AllowedSortMoves(const SortPuzzle& p, std::vector<SortMove>& out) {
    out.clear();
    int n = static_cast<int>(p.stacks.size());
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (IsSortMoveAllowed(p, {a, b})) out.push_back({a, b});
}

namespace {

// Moves still needed at least: every ball above its container's bottom run of one colour moves,
// and of several bottom runs of one colour all but the longest move too.
int Estimate(const SortPuzzle& p) {
    int h = 0;
    int runs[64] = {}, longest[64] = {};
    for (const auto& s : p.stacks) {
        if (s.empty()) continue;
        size_t run = 1;
        while (run < s.size() && s[run] == s[0]) ++run;
        h += static_cast<int>(s.size() - run);
        int c = std::clamp(s[0], 0, 63);
        runs[c] += static_cast<int>(run);
        longest[c] = std::max(longest[c], static_cast<int>(run));
    }
    for (int c = 0; c < 64; ++c) h += runs[c] - longest[c];
    return h;
}

// The same position whatever the order of the containers.
std::string Key(const SortPuzzle& p) {
    std::vector<std::string> parts;
    parts.reserve(p.stacks.size());
    for (size_t i = 0; i < p.stacks.size(); ++i) {
        std::string s(1, static_cast<char>('A' + p.capacity[i]));
        for (int c : p.stacks[i]) s.push_back(static_cast<char>('a' + c));
        parts.push_back(std::move(s));
    }
    std::sort(parts.begin(), parts.end());
    std::string key;
    for (auto& s : parts) {
        key += s;
        key.push_back('|');
    }
    return key;
}

struct Node {
    SortPuzzle puzzle;
    // Index into the node vector, -1 for the start; move is the step that led here from that
    // parent.
    int parent = -1;
    SortMove move;
    int depth = 0, estimate = 0;
};

void PlanTo(const std::vector<Node>& nodes, int at, std::vector<SortMove>& plan) {
    plan.clear();
    // Stops at node 0, the start, which has no move of its own; the steps come out last first,
    // hence the reverse.
    for (int i = at; i > 0; i = nodes[static_cast<size_t>(i)].parent) plan.push_back(nodes[static_cast<size_t>(i)].move);
    std::reverse(plan.begin(), plan.end());
}

}  // namespace

bool SolveSortPuzzle(const SortPuzzle& start, std::vector<SortMove>& plan, int budget) {
    plan.clear();
    if (start.IsSolved()) return true;
    std::vector<Node> nodes;
    nodes.push_back({start, -1, {}, 0, Estimate(start)});
    std::unordered_set<std::string> seen{Key(start)};
    // Weighted best-first: the estimate counts double, so it runs for a good plan rather than
    // proving the shortest one.
    auto worse = [&nodes](int a, int b) {
        const Node &x = nodes[static_cast<size_t>(a)], &y = nodes[static_cast<size_t>(b)];
        int fx = x.depth + 2 * x.estimate, fy = y.depth + 2 * y.estimate;
        if (fx != fy) return fx > fy;
        if (x.estimate != y.estimate) return x.estimate > y.estimate;
        return a > b;
    };
    std::priority_queue<int, std::vector<int>, decltype(worse)> open(worse);
    open.push(0);
    int best = 0;
    std::vector<SortMove> moves;
    // The budget counts stored positions and is tested only between expansions, so one expansion
    // can overshoot it.
    while (!open.empty() && static_cast<int>(nodes.size()) < budget) {
        int at = open.top();
        open.pop();
        AllowedSortMoves(nodes[static_cast<size_t>(at)].puzzle, moves);
        for (SortMove m : moves) {
            SortPuzzle next = nodes[static_cast<size_t>(at)].puzzle;
            ApplySortMove(next, m);
            // Positions are marked when generated, so the first route to a layout is kept even if
            // a shorter one appears later.
            if (!seen.insert(Key(next)).second) continue;
            // Both values must be taken before next is moved into the vector.
            int estimate = Estimate(next);
            bool solved = next.IsSolved();
            nodes.push_back({std::move(next), at, m, nodes[static_cast<size_t>(at)].depth + 1, estimate});
            int id = static_cast<int>(nodes.size()) - 1;
            if (solved) {
                PlanTo(nodes, id, plan);
                return true;
            }
            if (estimate < nodes[static_cast<size_t>(best)].estimate) best = id;
            open.push(id);
        }
    }
    // Without a solution the plan leads to the position with the lowest estimate, the earliest on
    // a tie; it is empty if nothing beat the start.
    PlanTo(nodes, best, plan);
    return false;
}

}  // namespace game
