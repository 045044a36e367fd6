/*
 * Places the active children of its object in equal cells, left to right and then downwards from
 * the top left corner. GridSize settles the number of columns and rows from the constraint or the
 * available width, and SetLayout writes anchors, size and position to each child.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Inactive children and those without a RectTransform take no cell, so the others close up.
std::vector<RectTransform*> Children(const Transform* t) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < t->childCount(); ++i) {
        auto* rt = dynamic_cast<RectTransform*>(t->GetChild(i));
        if (rt && rt->gameObject()->activeSelf()) out.push_back(rt);
    }
    return out;
}
}  // namespace

void GridLayoutGroup::GridSize(int& columns, int& rows) const {
    const int n = static_cast<int>(Children(transform()).size());
    const int count = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            columns = count;
            // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
            rows = (n + count - 1) / count;
            break;
        case Constraint::FixedRowCount:
            rows = count;
            columns = (n + count - 1) / count;
            break;
        default: {
            const auto* rt = dynamic_cast<const RectTransform*>(transform());
            const float width = rt ? rt->rect().width - padding.x - padding.y : 0;
            const float step = cellSize.x + spacing.x;
            // The last column needs no gap after it, hence the extra spacing. A width of 320 with
            // cells of 100 and gaps of 10 gives 330 / 110 = 3 columns; the 0.001 keeps rounding
            // error from losing the third.
            columns = step > 0 ? std::max(1, static_cast<int>(std::floor((width + spacing.x + 0.001f) / step))) : 1;
            // Never more columns than children, and at least 1 so the division below is valid.
            columns = std::min(columns, std::max(n, 1));
            rows = (n + columns - 1) / columns;
        }
    }
    // Matters for a fixed row count, where rows would otherwise stay at the constraint.
    if (n == 0) rows = 0;
}

void GridLayoutGroup::SetLayout() {
    const std::vector<RectTransform*> children = Children(transform());
    int columns = 1, rows = 0;
    GridSize(columns, rows);
    // With a fixed row count cells fill column by column count: still row-major, `columns` per row.
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform* c = children[i];
        const int col = static_cast<int>(i) % std::max(columns, 1);
        const int row = static_cast<int>(i) / std::max(columns, 1);
        // Both anchors sit on the parent's top left corner, so sizeDelta is the full size and y
        // runs negative downwards.
        c->anchorMin({0, 1});
        c->anchorMax({0, 1});
        c->sizeDelta(cellSize);
        const Vector2 pivot = c->pivot();
        // The pivot term shifts from the cell's corner to the child's pivot. With 3 columns,
        // 100x50 cells, gaps of 10, no padding and a centred pivot, child 4 is in column 1, row 1,
        // at x = 110 + 50 = 160 and y = -60 - 25 = -85.
        const float x = padding.x + col * (cellSize.x + spacing.x) + cellSize.x * pivot.x;
        const float y = -(padding.z + row * (cellSize.y + spacing.y)) - cellSize.y * (1 - pivot.y);
        c->anchoredPosition({x, y});
    }
}

VORN_COMPONENT(GridLayoutGroup, engine::Field("cellSize", &GridLayoutGroup::cellSize),
               engine::Field("spacing", &GridLayoutGroup::spacing), engine::Field("constraint", &GridLayoutGroup::constraint),
               engine::Field("constraintCount", &GridLayoutGroup::constraintCount))

}  // namespace engine
