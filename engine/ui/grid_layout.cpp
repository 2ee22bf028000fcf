/*
 * Works out how many rows and columns the children need, then writes anchors, size and position
 * into each child. Arrange gets its shape from GridShape and trusts the rect it is handed. When
 * fitting the content alters sizeDelta it returns before touching a child, so it has to run again
 * with the new rect.
 */
#include "ui/grid_layout.h"

#include <algorithm>
#include <cmath>

namespace eng {

void GridLayout::Serialize(Archive& a) {
    a("cellSize", cellSize);
    a("spacing", spacing);
    a("paddingLeft", paddingLeft);
    a("paddingRight", paddingRight);
    a("paddingTop", paddingTop);
    a("paddingBottom", paddingBottom);
    a("constraint", constraint);
    a("constraintCount", constraintCount);
    a("childAlignment", childAlignment);
    a("fitContent", fitContent);
}

void GridLayout::GridShape(int count, float width, int& columns, int& rows) const {
    int fixed = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        columns = fixed;
    } else if (constraint == Constraint::FixedRowCount) {
        columns = std::max(1, (count + fixed - 1) / fixed);
    } else {
        // n cells have only n - 1 gaps, so one spacing is added: width 640, cells 200 and spacing
        // 20 give 660 / 220 = 3 columns. The 1e-4 keeps 2.99999 from flooring to 2.
        float inner = width - paddingLeft - paddingRight + spacing.x;
        float step = cellSize.x + spacing.x;
        columns = step > 0 ? std::max(1, static_cast<int>(std::floor(inner / step + 1e-4f))) : 1;
    }
    rows = count > 0 ? (count + columns - 1) / columns : 0;
    if (constraint == Constraint::FixedRowCount) rows = std::min(rows, fixed);
}

bool GridLayout::Arrange(RectTransform& self, const Rect& rect) {
    Object* o = self.GetObject();
    if (!o) return false;
    const auto& children = o->GetTransform().Children();
    int count = 0;
    // This filter must match the placing loop's, or block size and cells would disagree.
    for (Transform* ch : children)
        if (ch->GetObject()->ActiveSelf() && ch->GetObject()->GetComponent<RectTransform>()) ++count;
    int columns = 1, rows = 0;
    GridShape(count, rect.width, columns, rows);
    int usedColumns = std::min(columns, std::max(count, 1));
    float blockW = usedColumns * cellSize.x + std::max(0, usedColumns - 1) * spacing.x;
    float blockH = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;

    if (fitContent) {
        if (constraint == Constraint::FixedRowCount) {
            float want = blockW + paddingLeft + paddingRight;
            if (std::fabs(want - rect.width) > 0.01f) {
                // The size is the anchors' span plus sizeDelta, so the difference is added. The
                // 0.01 tolerance keeps rounding from requesting pass after pass.
                self.sizeDelta.x += want - rect.width;
                return true;
            }
        } else {
            float want = blockH + paddingTop + paddingBottom;
            if (std::fabs(want - rect.height) > 0.01f) {
                self.sizeDelta.y += want - rect.height;
                return true;
            }
        }
    }

    // Split as three per row; 0, 1 or 2 puts none, half or all of the spare space before the
    // block.
    int col = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
    float startX = paddingLeft + (rect.width - paddingLeft - paddingRight - blockW) * 0.5f * static_cast<float>(col);
    float startY = paddingTop + (rect.height - paddingTop - paddingBottom - blockH) * 0.5f * static_cast<float>(row);
    int i = 0;
    for (Transform* ch : children) {
        Object* c = ch->GetObject();
        if (!c->ActiveSelf()) continue;
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        int cx = i % columns, cy = i / columns;
        ++i;
        float x = startX + cx * (cellSize.x + spacing.x);
        float y = startY + cy * (cellSize.y + spacing.y);
        // Anchored at the grid's top left; the pivot keeps its place inside the cell.
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->sizeDelta = cellSize;
        // y counts down here but up in anchoredPosition. With cells of 200 and a centred pivot, a
        // cell at (220, 0) gets (320, -100).
        rt->anchoredPosition = {x + cellSize.x * rt->pivot.x, -(y + cellSize.y * (1 - rt->pivot.y))};
    }
    return false;
}

}  // namespace eng
