#pragma once
// Base of the controls that react to the pointer: interactable, and a target graphic whose colour follows
// the state (normal, pressed, disabled).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventData.h"

namespace engine {

class Graphic;

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable() const { return interactable_; }
    void interactable(bool v);
    Graphic* targetGraphic() const;
    void targetGraphic(Graphic* g);
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable, and active and enabled.
    bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
    bool isPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void Awake() override;
    void ApplyState();

private:
    bool interactable_ = true;
    bool pressed_ = false;
    Ref<Graphic> targetGraphic_;
};

}  // namespace engine
