#pragma once
// Moves its content by dragging, horizontally and/or vertically. With the Clamped movement type the content
// never leaves the viewport's edges (content smaller than the viewport stays at its start). The drag steps
// and the late step are virtual so that derived scroll views (a joystick, nested scrolls) can run or skip
// them.
#include "engine/core/Object.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Event.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType : int { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    std::string typeName() const override { return "ScrollRect"; }

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // the view itself when unset
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    Event<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void velocity(Vector2 v) { velocity_ = v; }
    bool isDragging() const { return dragging_; }
    // 0..1 per axis: (0, 0) bottom-left of the content in view, (1, 1) top-right.
    Vector2 normalizedPosition() const;
    void StopMovement() { velocity_ = {}; }

    void OnInitializePotentialDrag(PointerEventData& e) override { velocity_ = {}; (void)e; }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;

protected:
    RectTransform* viewRect() const;
    // Keeps a content position inside the movement limits.
    Vector2 Restrict(Vector2 anchored) const;

private:
    Vector2 pointerStartLocal_;
    Vector2 contentStart_;
    Vector2 previousPosition_;
    Vector2 velocity_;
    bool dragging_ = false;
};

}  // namespace engine
