#pragma once
// A clickable control: onClick runs on a click when the button is interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/Event.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    std::string typeName() const override { return "Button"; }
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
