#pragma once
// Sits next to a text input on the mini-game host: the host keyboard's input, confirm and complete
// events (handed in by whoever shows the keyboard) fill the field and reach the callbacks, while the
// field accepts input.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventData.h"
#include "engine/ui/InputField.h"

namespace vorn {

class InputsWX : public engine::Behaviour, public engine::IPointerClickHandler, public engine::IPointerExitHandler {
public:
    std::string typeName() const override { return "InputsWX"; }
    engine::InputField* input() const { return input_.get(); }
    void input(engine::InputField* field) { input_ = engine::Ref<engine::InputField>(field); }
    std::function<void(const std::string&)> onValueChanged, onConfirm, onComplete;

    // The host keyboard's own handling is given to the scripts in this build.
    void OnPointerClick(engine::PointerEventData&) override {}
    void OnPointerExit(engine::PointerEventData&) override {}

    void OnValueChanged(const std::string& value);
    void OnConfirm(const std::string& value);
    void OnComplete(const std::string& value);

protected:
    void Awake() override;

private:
    bool Accepts() const { return input_ && input_->IsInteractable(); }
    engine::Ref<engine::InputField> input_;
};

}  // namespace vorn
