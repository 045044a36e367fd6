/*
 * Shows pointer presses and the interactable flag as a tint on the target graphic. The handlers
 * update the flags first and then call ApplyState, which picks the tint from both.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

Graphic* Selectable::targetGraphic() const { return targetGraphic_.get(); }
void Selectable::targetGraphic(Graphic* g) { targetGraphic_ = g; }

void Selectable::interactable(bool v) {
    interactable_ = v;
    // Drops a press in progress, so a control enabled again doesn't come back looking pressed.
    if (!v) pressed_ = false;
    ApplyState();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    pressed_ = true;
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    // Without an IsInteractable check, a release still clears a press whose control became
    // inactive meanwhile.
    if (e.button != PointerEventData::InputButton::Left) return;
    pressed_ = false;
    ApplyState();
}

void Selectable::ApplyState() {
    // A tint, so the graphic's own colour (set by scripts) is kept.
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    g->tint(!interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor);
}

}  // namespace engine
