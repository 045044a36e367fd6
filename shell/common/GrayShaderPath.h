#pragma once
// The bundle of the gray UI shader: preloaded by the resource manager at start-up, used by GrayUtil.
#include <string_view>

namespace vorn {

inline constexpr std::string_view kGrayShaderPath = "shader/ui/ui-default-gray.ab";

}  // namespace vorn
