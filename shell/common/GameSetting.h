#pragma once
// Layer names, numbers and masks the game uses; resolved when the game scene starts.
#include <string_view>

namespace vorn {

struct GameSettingState {
    int LAYER_VALUE_DEFAULT = 0;
    int LAYER_VALUE_UI = 0;
    int LAYER_VALUE_HERO = 0;
    int LAYER_MASK_DEFAULT = 0;
    int LAYER_MASK_UI = 0;
    int LAYER_MASK_HERO = 0;
};

struct GameSetting {
    static constexpr std::string_view LAYER_NAME_DEFAULT = "Default";
    static constexpr std::string_view LAYER_NAME_UI = "UI";
    static constexpr std::string_view LAYER_NAME_HERO = "Hero";
    static inline GameSettingState state_;
    static inline int& LAYER_VALUE_DEFAULT = state_.LAYER_VALUE_DEFAULT;
    static inline int& LAYER_VALUE_UI = state_.LAYER_VALUE_UI;
    static inline int& LAYER_VALUE_HERO = state_.LAYER_VALUE_HERO;
    static inline int& LAYER_MASK_DEFAULT = state_.LAYER_MASK_DEFAULT;
    static inline int& LAYER_MASK_UI = state_.LAYER_MASK_UI;
    static inline int& LAYER_MASK_HERO = state_.LAYER_MASK_HERO;

    // UI and Default from the engine's layers; the hero mask is bit 8 whatever the "Hero" layer's number.
    static void Init();
    // A fresh state object (tests).
    static void ResetState() { state_ = GameSettingState{}; }
};

}  // namespace vorn
