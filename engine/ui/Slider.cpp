/*
 * Keeps a value within two limits and shows it by moving the anchors of the fill and handle
 * rectangles. A pointer position becomes a fraction of the slide area, then a value, and ends in
 * Set, as value changes from code and new limits do. Set stores the value, redraws and only then
 * tells listeners.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

float Slider::normalizedValue() const {
    // Equal limits would divide by zero below, so such a range counts as position 0.
    if (std::fabs(max_ - min_) < 1e-6f) return 0;
    // Swapped limits work too: with min 10, max 0 and value 7.5 this gives -2.5 / -10 = 0.25.
    return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::normalizedValue(float v) { value(min_ + (max_ - min_) * std::clamp(v, 0.f, 1.f)); }

void Slider::Set(float v, bool notify) {
    // std::clamp needs its lower bound first, and min_ may be the larger limit.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    // NaN and infinities become the lower limit, so they never reach the anchors or listeners.
    float clamped = std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
    if (whole_) clamped = std::round(clamped);
    const bool changed = clamped != value_;
    value_ = clamped;
    // Runs even for an unchanged value, because a new limit moves the handle while the value stays
    // the same.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    // Replaces one component only, so the anchors across the slider keep their layout.
    auto setAxis = [axis](Vector2 v, float value) {
        (axis == 0 ? v.x : v.y) = value;
        return v;
    };
    if (auto* fill = fillRect.get()) {
        Vector2 mn = fill->anchorMin(), mx = fill->anchorMax();
        // The fill grows from the end where the value is lowest: at n = 0.25 it spans 0 to 0.25,
        // or 0.75 to 1 when reversed.
        mn = setAxis(mn, reversed ? 1 - n : 0);
        mx = setAxis(mx, reversed ? 1 : n);
        fill->anchorMin(mn);
        fill->anchorMax(mx);
    }
    if (auto* handle = handleRect.get()) {
        const float at = reversed ? 1 - n : n;
        handle->anchorMin(setAxis(handle->anchorMin(), at));
        handle->anchorMax(setAxis(handle->anchorMax(), at));
    }
}

void Slider::UpdateFromPointer(const PointerEventData& e) {
    // Measured along the handle's or fill's parent rectangle (the slide area), or the slider's own.
    RectTransform* area = nullptr;
    if (auto* h = handleRect.get()) area = dynamic_cast<RectTransform*>(h->parent());
    if (!area)
        if (auto* f = fillRect.get()) area = dynamic_cast<RectTransform*>(f->parent());
    if (!area) area = dynamic_cast<RectTransform*>(transform());
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, e.position, e.pressEventCamera(), local)) return;
    const Rect r = area->rect();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const float len = horizontal ? r.width : r.height;
    if (len <= 0) return;
    // Subtracting the rectangle's own edge makes the result independent of the pivot: with r.x =
    // -100, width 200 and local.x = 50, t is 150 / 200 = 0.75, which a reversed slider turns into
    // 0.25.
    float t = horizontal ? (local.x - r.x) / len : (local.y - r.y) / len;
    t = std::clamp(t, 0.f, 1.f);
    normalizedValue(reversed ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base records the press but doesn't report whether it accepted it, so the same test is
    // repeated before the value moves.
    Selectable::OnPointerDown(e);
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    UpdateFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    UpdateFromPointer(e);
}

VORN_COMPONENT(Slider, engine::Property("minValue", &Slider::minValue, &Slider::minValue),
               engine::Property("maxValue", &Slider::maxValue, &Slider::maxValue),
               engine::Property("wholeNumbers", &Slider::wholeNumbers, &Slider::wholeNumbers),
               engine::Property("value", &Slider::value, &Slider::value),
               engine::Field("direction", &Slider::direction), engine::Field("fillRect", &Slider::fillRect),
               engine::Field("handleRect", &Slider::handleRect))

}  // namespace engine
