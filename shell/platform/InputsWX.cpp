/*
 * Passes keyboard events to the field and the callbacks while the field is set and interactable.
 */
#include "shell/platform/InputsWX.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace vorn {

void InputsWX::Awake() {
    // A field assigned before Awake is kept; otherwise the one on the same object is used.
    if (!input_) input(gameObject()->GetComponent<engine::InputField>());
}

void InputsWX::OnValueChanged(const std::string& value) {
    if (!Accepts()) return;
    input_->text(value);
    if (onValueChanged) onValueChanged(value);
}

void InputsWX::OnConfirm(const std::string& value) {
    if (Accepts() && onConfirm) onConfirm(value);
}

void InputsWX::OnComplete(const std::string& value) {
    if (Accepts() && onComplete) onComplete(value);
}

}  // namespace vorn

VORN_COMPONENT(vorn::InputsWX)
