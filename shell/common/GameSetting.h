#pragma once
// Layer names, numbers and masks the game uses; resolved when the game scene starts.
#include <string_view>

namespace vorn {

struct GameSetting {
    static constexpr std::string_view LAYER_NAME_DEFAULT = "Default";
    static constexpr std::string_view LAYER_NAME_UI = "UI";
    static constexpr std::string_view LAYER_NAME_HERO = "Hero";
    static inline int LAYER_VALUE_DEFAULT = 0, LAYER_VALUE_UI = 0, LAYER_VALUE_HERO = 0;
    static inline int LAYER_MASK_DEFAULT = 0, LAYER_MASK_UI = 0, LAYER_MASK_HERO = 0;

    // UI and Default from the engine's layers; the hero mask is bit 8 whatever the "Hero" layer's number.
    static void Init();
};

}  // namespace vorn
