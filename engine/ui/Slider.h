#pragma once
// A value between minValue and maxValue, shown by a fill rectangle and a handle, set by pressing or dragging
// along the slider (left to right or bottom to top).
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Event.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    std::string typeName() const override { return "Slider"; }

    Event<float> onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;

    float minValue() const { return min_; }
    void minValue(float v) { min_ = v; Set(value_, false); }
    float maxValue() const { return max_; }
    void maxValue(float v) { max_ = v; Set(value_, false); }
    bool wholeNumbers() const { return whole_; }
    void wholeNumbers(bool v) { whole_ = v; Set(value_, false); }
    float value() const { return value_; }
    void value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void normalizedValue(float v);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateFromPointer(const PointerEventData& e);
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

}  // namespace engine
