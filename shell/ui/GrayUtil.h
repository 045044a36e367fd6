#pragma once
// Greying out of UI: graphics take the shared gray material (shader "UI/Gray" from the preloaded gray
// shader bundle) or go back to their default material, and may stop taking clicks while gray.
#include <memory>
#include <string_view>

#include "shell/common/GrayShaderPath.h"

namespace engine {
class Button;
class GameObject;
class Material;
}  // namespace engine

namespace vorn {

struct GrayUtilState {
    std::shared_ptr<engine::Material> _grayMat;  // created on first use
};

class GrayUtil {
public:
    static constexpr std::string_view GrayShaderPath = kGrayShaderPath;

    // The graphic of go (none: nothing) gets the gray material, or its default one.
    static void GrayOne(engine::GameObject* go, bool isGray);
    // Every active graphic below go; each stays a raycast target unless it is gray and canClick is false.
    static void Gray(engine::GameObject* go, bool isGray, bool canClick);
    static void Gray(engine::Button* button, bool isGray, bool canClick);

    static GrayUtilState& state();
};

}  // namespace vorn
