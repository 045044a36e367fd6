/*
 * Stores the text of an input, cuts it to the character limit and passes a change on to the shown
 * Text first and then to the listeners.
 */
#include "engine/ui/InputField.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Text.h"

namespace engine {

void InputField::text(const std::string& value) {
    std::string cut = value;
    if (characterLimit > 0) {
        std::size_t pos = 0;
        // Steps by the byte length of each character, so a limit of 2 on "éab" keeps 3 bytes.
        for (int n = 0; n < characterLimit && pos < value.size(); ++n) pos += utf8::Decode(value, pos).length;
        cut = value.substr(0, pos);
    }
    // Compared after the cut, so typing past a full limit raises no event.
    if (cut == text_) return;
    text_ = std::move(cut);
    if (Text* t = textComponent()) t->text(text_);
    onValueChanged.Invoke(text_);
}

Text* InputField::textComponent() const { return textComponent_.get(); }
void InputField::textComponent(Text* t) { textComponent_ = Ref<Text>(t); }

VORN_COMPONENT(InputField, engine::Property("interactable", &InputField::interactable, &InputField::interactable),
               engine::Field("characterLimit", &InputField::characterLimit))

}  // namespace engine
