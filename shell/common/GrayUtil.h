#pragma once
// Greying out of UI: the shader bundle it needs is preloaded at start-up.
#include <string_view>

namespace vorn {

class GrayUtil {
public:
    static constexpr std::string_view GrayShaderPath = "shader/ui/ui-default-gray.ab";
};

}  // namespace vorn
