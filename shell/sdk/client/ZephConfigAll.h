#pragma once
// The whole remote set-up of the SDK: addresses, server time and remote configuration, loaded once.
#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephConfigAll {
public:
    static ZephConfigAll& Instance();
    static void ResetState() { Instance() = ZephConfigAll(); }

    bool HasLoad = false;

    void Load(const ZephParam* param);
};

}  // namespace ZephSDK
