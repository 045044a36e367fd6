/*
 * Invokes onClick for left clicks while the button is interactable; other clicks return without
 * doing anything.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    onClick.Invoke();
}

VORN_COMPONENT(Button, engine::Property("interactable", &Button::interactable, &Button::interactable))

}  // namespace engine
