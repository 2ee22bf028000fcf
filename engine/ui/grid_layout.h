// Places the active children of an element in a grid of equal cells, row by row from the top
// left: a shop's item tiles, a level map. Children are moved and sized by each layout pass.
#pragma once
#include "core/archive.h"
#include "ui/rect_transform.h"
#include "ui/text_layout.h"
#include "ui/ui_component.h"

namespace eng {

class GridLayout : public Behaviour<GridLayout, UiComponent> {
public:
    static constexpr const char* kTypeName = "GridLayout";
    UiKind Kind() const override { return UiKind::GridLayout; }
    enum class Constraint : uint8_t { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{200, 200};  // reference units
    Vec2 spacing;             // between cells
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    Constraint constraint = Constraint::FixedColumnCount;
    int constraintCount = 3;  // columns (or rows) for a fixed constraint; at least 1
    TextAnchor childAlignment = TextAnchor::UpperLeft;  // where the block of cells sits
    // Resize this element to its cells: the height (or the width, for a fixed row count), so a
    // scroll view's content grows with its items.
    bool fitContent = false;

    void Serialize(Archive& a) override;

    // Columns and rows for `count` children in a rect `width` wide.
    void GridShape(int count, float width, int& columns, int& rows) const;
    // Moves the children of `self` (laid out with `rect`); true when fitContent changed the
    // element's own size, so its rect must be placed again.
    bool Arrange(RectTransform& self, const Rect& rect);
};

}  // namespace eng
