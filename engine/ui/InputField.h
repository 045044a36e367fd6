#pragma once
// A text input: its text shown through a Text element, at most characterLimit characters (0 = any). On a
// host with its own keyboard the text comes from that keyboard's events, given by the code that shows it.
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class InputField : public Selectable {
public:
    std::string typeName() const override { return "InputField"; }
    const std::string& text() const { return text_; }
    // Cut to the limit (whole characters), shown, and told to onValueChanged when it changed.
    void text(const std::string& value);
    Text* textComponent() const;
    void textComponent(Text* t);
    int characterLimit = 0;
    Event<const std::string&> onValueChanged;

private:
    std::string text_;
    Ref<Text> textComponent_;
};

}  // namespace engine
