/*
 * Fills the shared layer numbers and masks from the engine; they read 0 until Init has run.
 */
#include "shell/common/GameSetting.h"

#include "engine/core/LayerMask.h"

namespace vorn {

void GameSetting::Init() {
    LAYER_VALUE_UI = engine::LayerMask::NameToLayer(LAYER_NAME_UI);
    LAYER_MASK_UI = engine::LayerMask::GetMask(LAYER_NAME_UI);
    LAYER_VALUE_DEFAULT = engine::LayerMask::NameToLayer(LAYER_NAME_DEFAULT);
    LAYER_MASK_DEFAULT = engine::LayerMask::GetMask(LAYER_NAME_DEFAULT);
    LAYER_MASK_HERO = 256;
}

}  // namespace vorn
