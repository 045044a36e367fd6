#pragma once
// A small factory of plain UI texts and images for the scripts, with the game font and the default sizes
// and colours of the toolkit's own element factory.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Image;
class Text;
class Transform;
}  // namespace engine

namespace vorn {

struct DefaultUI {
    static constexpr float kWidth = 160;
    static constexpr float kThickHeight = 40;
    static constexpr float kThinHeight = 20;
    static constexpr engine::Vector2 s_ThickElementSize{kWidth, kThickHeight};
    static constexpr engine::Vector2 s_ThinElementSize{kWidth, kThinHeight};
    static constexpr engine::Vector2 s_ImageElementSize{100, 100};
    static constexpr engine::Color s_DefaultSelectableColor{1, 1, 1, 1};
    static constexpr engine::Color s_PanelColor{1, 1, 1, 0.392f};
    static constexpr engine::Color s_TextDefaultColor = engine::Color::white();
    static constexpr int TextDefaultFontSize = 20;

    // A new object "Text": "New Text" in the game font, no raycast target, no rich text.
    static engine::Text* CreateText(int fontSize);
    // As above, on the UI layer, centred, under `parent` with scale one at its origin.
    static engine::Text* CreateText(engine::Transform* parent, int fontSize);
    static void SetDefaultTextValues(engine::Text* lbl);
    // A new object "Image" on the UI layer under `parent` (local values kept), no raycast target; with a
    // sprite name the sprite comes from the atlas at its native size.
    static engine::Image* CreateImage(engine::Transform* parent, const std::string& atlasName,
                                      const std::string& spriteName);
};

}  // namespace vorn
