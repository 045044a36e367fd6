#include "shell/ui/VMScrollRect.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/ComponentRegistry.h"

namespace vorn {

void VMScrollRect::OnBeginDrag(engine::PointerEventData& e) {
    // Without one clear direction the view counts as horizontal.
    if (IsVertical == IsHorizontal) {
        IsHorizontal = true;
        IsVertical = false;
    }
    // The first touch's movement this frame; a pointer without touches (mouse, fed events) uses its own.
    const engine::Vector2 d =
        engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).deltaPosition : e.delta;
    const float dx = std::fabs(d.x), dy = std::fabs(d.y);
    _isSelf = IsVertical ? dx < dy : dx >= dy;
    if (_isSelf)
        ScrollRect::OnBeginDrag(e);
    else if (auto* p = ParentScroll.get())
        p->OnBeginDrag(e);
}

void VMScrollRect::OnDrag(engine::PointerEventData& e) {
    if (_isSelf)
        ScrollRect::OnDrag(e);
    else if (auto* p = ParentScroll.get())
        p->OnDrag(e);
}

void VMScrollRect::OnEndDrag(engine::PointerEventData& e) {
    if (_isSelf)
        ScrollRect::OnEndDrag(e);
    else if (auto* p = ParentScroll.get())
        p->OnEndDrag(e);
}

}  // namespace vorn

VORN_COMPONENT(vorn::VMScrollRect, engine::Field("IsVertical", &vorn::VMScrollRect::IsVertical),
               engine::Field("IsHorizontal", &vorn::VMScrollRect::IsHorizontal))
