#pragma once
// Places the active children of its object in a grid of equal cells, row by row from the top-left
// corner, with a fixed number of columns or rows or as many columns as fit.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class GridLayoutGroup : public Behaviour {
public:
    enum class Constraint : int { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    std::string typeName() const override { return "GridLayoutGroup"; }

    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    // Left, right, top, bottom.
    Vector4 padding;

    // Columns and rows for the current children.
    void GridSize(int& columns, int& rows) const;
    // Places the children now (done every late step and before drawing).
    void SetLayout();

protected:
    void LateUpdate() override { SetLayout(); }
};

}  // namespace engine
