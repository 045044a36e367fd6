#include "shell/common/AutoSizeGridLayoutGroup.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace vorn {

void AutoSizeGridLayoutGroup::SetLayoutAndSize() {
    SetLayout();
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    if (!rt) return;
    int columns = 0, rows = 0;
    GridSize(columns, rows);
    const auto span = [](int n, float cell, float gap) { return n > 0 ? n * cell + (n - 1) * gap : 0.f; };
    const float w = padding.x + padding.y + span(columns, cellSize.x, spacing.x);
    const float h = padding.z + padding.w + span(rows, cellSize.y, spacing.y);
    // A flexible grid takes its column count from its width, so only its height follows the content.
    const engine::Vector2 current = rt->sizeDelta();
    const engine::Vector2 wanted{constraint == Constraint::Flexible ? current.x : w, h};
    if (wanted != current) rt->sizeDelta(wanted);
}

}  // namespace vorn

// The grid settings are the base type's registered fields.
VORN_COMPONENT(vorn::AutoSizeGridLayoutGroup)
