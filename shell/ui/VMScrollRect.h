#pragma once
// A scroll view inside another one: a drag mostly along this view's direction scrolls it, any other drag is
// handed to ParentScroll (a vertical list inside a horizontal page view, and the other way round).
#include <string>

#include "engine/ui/ScrollRect.h"

namespace vorn {

class VMScrollRect : public engine::ScrollRect {
public:
    std::string typeName() const override { return "VMScrollRect"; }

    engine::Ref<engine::ScrollRect> ParentScroll;
    bool IsVertical = false;
    bool IsHorizontal = false;
    bool _isSelf = false;

    void SetParentScroll(engine::ScrollRect* Pscr) { ParentScroll = Pscr; }

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
};

}  // namespace vorn
