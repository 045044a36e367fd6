/*
 * Turns drags on a scroll view into joystick directions. OnBeginDrag fixes the centre in the
 * view's local coordinates, OnDrag places and turns the knob and stores a unit direction, and
 * LateUpdate reports it, so several drag events in one frame cause one report at most. OnEndDrag
 * sends the zero direction itself, because LateUpdate reports only while a drag is under way.
 */
#include "shell/ui/ScrollCircle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace vorn {

using engine::Vector2;

namespace {

// Unsigned angle in degrees between two directions; 0 when either has no length.
float UnsignedAngle(Vector2 a, Vector2 b) {
    const float m = a.magnitude() * b.magnitude();
    if (m < 1e-12f) return 0;
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    const float c = std::clamp((a.x * b.x + a.y * b.y) / m, -1.f, 1.f);
    return std::acos(c) * 180.f / std::numbers::pi_v<float>;
}

void Place(engine::Transform* t, Vector2 p) {
    if (t) t->localPosition({p.x, p.y, t->localPosition().z});
}

}  // namespace

void ScrollCircle::Init(engine::GameObject* goBg, engine::RectTransform* icon, float epsilon, float radius) {
    GoBg = goBg;
    Epsilon = epsilon;
    Radius = radius;
    if (Radius <= 0 && goBg) {
        if (auto* rt = dynamic_cast<engine::RectTransform*>(goBg->transform())) Radius = rt->rect().width / 2;
    }
    // Serves as a value no direction can have: a Radius of 100 gives (200, 200), far longer than a
    // unit vector.
    _defaultVector2 = {2 * Radius, 2 * Radius};
    content = icon;
}

void ScrollCircle::OnPointerClick(engine::PointerEventData&) {
    // A click that arrives while the drag is still under way is ignored.
    if (!_isDragging && _clickAction) _clickAction();
}

void ScrollCircle::ShowKnob(bool visible) {
    if (auto* knob = content.get()) knob->gameObject()->SetActive(visible);
    if (auto* bg = GoBg.get()) bg->SetActive(visible);
}

void ScrollCircle::OnBeginDrag(engine::PointerEventData& e) {
    ScrollRect::OnBeginDrag(e);
    engine::RectTransform* view = viewRect();
    if (!view || !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                     *view, e.position, e.pressEventCamera(), _beginPos))
        return;
    _isDragging = true;
    _lastChangePostion = _defaultVector2;  // differs from any direction, so the next frame reports one
    ShowKnob(true);
    if (auto* bg = GoBg.get()) Place(bg->transform(), _beginPos);
    _startDragTime = engine::Time::time();
    _startDragY = _beginPos.y;
}

void ScrollCircle::OnDrag(engine::PointerEventData& e) {
    if (e.button != engine::PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    engine::RectTransform* view = viewRect();
    engine::RectTransform* knob = content.get();
    Vector2 p;
    if (!view || !knob ||
        !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position,
                                                                          e.pressEventCamera(), p))
        return;
    const Vector2 d = p - _beginPos;
    _changePostion = d.normalized();
    // With a Radius of 100, a drag of (300, 400) has direction (0.6, 0.8) and length 500, so the
    // knob stops at the centre plus (60, 80).
    if (d.magnitude() > Radius) p = _beginPos + _changePostion * Radius;
    Place(knob, p);
    float angle = UnsignedAngle({0, 1}, _changePostion);
    // The unsigned angle from straight up cannot tell left from right, so the sign comes from x:
    // (1, 0) gives -90 and (-1, 0) gives 90.
    if (_changePostion.x > 0) angle = -angle;
    _rotateAngle.z = angle;
    knob->localEulerAngles(_rotateAngle);
}

void ScrollCircle::OnEndDrag(engine::PointerEventData& e) {
    // Read before the scroll view's own end step, which may settle the content inside its limits.
    const float knobY = content ? content->localPosition().y : _startDragY;
    ScrollRect::OnEndDrag(e);
    _isDragging = false;
    ShowKnob(false);
    // Sent after the flag is cleared, so a callback that asks IsDragging already gets false.
    if (_changeBackAction) _changeBackAction({0, 0});
    // Without a knob, knobY equals _startDragY and the reported travel is 0.
    if (_endDragAction) _endDragAction(engine::Time::time() - _startDragTime, knobY - _startDragY);
}

void ScrollCircle::LateUpdate() {
    ScrollRect::LateUpdate();
    if (auto* knob = content.get()) {
        const engine::Vector3 k = knob->localPosition();
        // The comparison is strict, so an Epsilon of 0 turns this dead zone off.
        if (Vector2::Distance({k.x, k.y}, _beginPos) < Epsilon) _changePostion = {0, 0};
    }
    if (_changePostion != _lastChangePostion) {
        if (_isDragging && _changeBackAction) _changeBackAction(_changePostion);
        _lastChangePostion = _changePostion;
    }
}

}  // namespace vorn

VORN_COMPONENT(vorn::ScrollCircle, engine::Field("Radius", &vorn::ScrollCircle::Radius),
               engine::Field("Epsilon", &vorn::ScrollCircle::Epsilon),
               engine::Field("GoBg", &vorn::ScrollCircle::GoBg))
