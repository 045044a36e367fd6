/*
 * Turns pointer drags into positions of the content. OnBeginDrag records where pointer and content
 * start; OnDrag adds the whole pointer movement to that start and passes the result through
 * Restrict. LateUpdate derives the velocity from the content's movement between late steps.
 * Restrict and normalizedPosition both compare the content's corners with the view's rectangle in
 * the view's local space.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

RectTransform* ScrollRect::viewRect() const {
    if (auto* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    RectTransform* view = viewRect();
    if (!view || !content) return;
    // A failed conversion writes nothing, so this reset keeps the start of an earlier drag from
    // being used again.
    pointerStartLocal_ = {};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, e.pressEventCamera(), pointerStartLocal_);
    contentStart_ = content->anchoredPosition();
    previousPosition_ = contentStart_;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    RectTransform* view = viewRect();
    if (!view || !content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, e.pressEventCamera(), local)) return;
    // Measured from the start of the drag, not from the last event: a pointer that went past a
    // limit must come back that far before the content moves again.
    const Vector2 delta = local - pointerStartLocal_;
    Vector2 pos = contentStart_ + delta;
    if (!horizontal) pos.x = content->anchoredPosition().x;
    if (!vertical) pos.y = content->anchoredPosition().y;
    pos = Restrict(pos);
    // Pushing on against a limit changes nothing and so raises no event.
    if (pos != content->anchoredPosition()) {
        content->anchoredPosition(pos);
        onValueChanged.Invoke(normalizedPosition());
    }
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
    if (movementType == MovementType::Elastic && content) {
        // No spring animation headless: an elastic view settles inside its limits at once.
        const Vector2 settled = Restrict(content->anchoredPosition());
        if (settled != content->anchoredPosition()) content->anchoredPosition(settled);
    }
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    const float dt = Time::unscaledDeltaTime();
    const Vector2 now = content->anchoredPosition();
    // Moving 20 units in 0.02 seconds gives 1000 per second. After the drag the last value stays
    // until something sets or clears it.
    if (dragging_ && dt > 0) velocity_ = (now - previousPosition_) / dt;
    previousPosition_ = now;
}

Vector2 ScrollRect::Restrict(Vector2 anchored) const {
    // Elastic is held to the same limits as Clamped; only Unrestricted passes the position
    // through.
    if (movementType == MovementType::Unrestricted || !content) return anchored;
    RectTransform* view = viewRect();
    if (!view) return anchored;
    // The content's rectangle in the view's space, at the proposed position.
    const Vector2 current = content->anchoredPosition();
    // The corners read below belong to the current position, so the proposal is handled as a shift
    // from it.
    const Vector2 shift = anchored - current;
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    const Vector3 lo = view->InverseTransformPoint(corners[0]);
    const Vector3 hi = view->InverseTransformPoint(corners[2]);
    const Rect v = view->rect();
    // Corrects the shift s so that no gap opens. For content 0 to 300 in a view 0 to 100, a shift
    // of 20 would leave a gap at the start and becomes 0; a shift of -250 would end the content at
    // 50 and becomes -250 + 50 = -200.
    auto limit = [](float s, float cMin, float cMax, float vMin, float vMax) {
        const float size = cMax - cMin, viewSize = vMax - vMin;
        const float nMin = cMin + s, nMax = cMax + s;
        if (size <= viewSize) return s - (nMax - vMax);  // smaller than the view: stays at the top / right end
        if (nMin > vMin) return s - (nMin - vMin);
        if (nMax < vMax) return s + (vMax - nMax);
        return s;
    };
    Vector2 s = shift;
    if (horizontal) {
        // Horizontally a small content keeps to the left edge.
        const float size = hi.x - lo.x;
        // Ignores the requested shift: content starting at 15 in a view starting at 0 gets -15.
        if (size <= v.width) s.x = v.xMin() - lo.x;
        else s.x = limit(shift.x, lo.x, hi.x, v.xMin(), v.xMax());
    }
    if (vertical) s.y = limit(shift.y, lo.y, hi.y, v.yMin(), v.yMax());
    return current + s;
}

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* view = viewRect();
    if (!view || !content) return {};
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    const Vector3 lo = view->InverseTransformPoint(corners[0]);
    const Vector3 hi = view->InverseTransformPoint(corners[2]);
    const Rect v = view->rect();
    auto axis = [](float cMin, float cMax, float vMin, float vMax) {
        // Content 300 long in a view of 100 has a range of 200; with its start 50 before the
        // view's, the result is 50 / 200 = 0.25. Content that fits gives 0, which also avoids
        // dividing by zero.
        const float range = (cMax - cMin) - (vMax - vMin);
        if (range <= 0) return 0.f;
        return std::clamp((vMin - cMin) / range, 0.f, 1.f);
    };
    return {axis(lo.x, hi.x, v.xMin(), v.xMax()), axis(lo.y, hi.y, v.yMin(), v.yMax())};
}

VORN_COMPONENT(ScrollRect, engine::Field("horizontal", &ScrollRect::horizontal),
               engine::Field("vertical", &ScrollRect::vertical), engine::Field("movementType", &ScrollRect::movementType))

}  // namespace engine
