/*
 * Defines the type tags as text; the name image_with_text stands for "imageWithText", so use the
 * constant, not its name.
 */
#pragma once
// Values of ShareItem::shareType.
#include <string_view>

namespace ZephSDK {

struct ShareType {
    static constexpr std::string_view image = "image";
    static constexpr std::string_view image_with_text = "imageWithText";
    static constexpr std::string_view link = "link";
    static constexpr std::string_view text = "text";
};

}  // namespace ZephSDK
