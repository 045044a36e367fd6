#pragma once
// The virtual joystick: a scroll view whose content is the knob. A drag shows the knob and its background
// where the press began, keeps the knob within Radius of that point, turns it toward the drag and reports
// the unit direction once per frame when it changed; (0, 0) when the knob comes back within Epsilon of the
// centre or the drag ends.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/ScrollRect.h"

namespace vorn {

class ScrollCircle : public engine::ScrollRect, public engine::IPointerClickHandler {
public:
    std::string typeName() const override { return "ScrollCircle"; }

    engine::Ref<engine::GameObject> GoBg;
    float Radius = 0;
    float Epsilon = 0;

    // radius <= 0: half the width of goBg's rectangle.
    void Init(engine::GameObject* goBg, engine::RectTransform* icon, float epsilon, float radius);
    void SetChangeCallback(std::function<void(engine::Vector2)> cb) { _changeBackAction = std::move(cb); }
    void SetClickAction(std::function<void()> cb) { _clickAction = std::move(cb); }
    // Called with the drag's duration (game time) and the knob's vertical travel.
    void SetDragEndAction(std::function<void(float, float)> action) { _endDragAction = std::move(action); }
    bool IsDragging() const { return _isDragging; }

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void LateUpdate() override;

    engine::Vector2 _beginPos, _changePostion, _lastChangePostion, _defaultVector2;
    bool _isDragging = false;
    engine::Vector3 _rotateAngle;
    float _startDragTime = 0, _startDragY = 0;

private:
    void ShowKnob(bool visible);

    std::function<void(engine::Vector2)> _changeBackAction;
    std::function<void()> _clickAction;
    std::function<void(float, float)> _endDragAction;
};

}  // namespace vorn
