/*
 * Starts the remote set-up in a fixed order: addresses first, because the configuration request
 * may take its URL from them. No callback is passed on, so HasLoad means started, not succeeded.
 */
#include "shell/sdk/client/ZephConfigAll.h"

#include "shell/sdk/client/ZephCfgManager.h"
#include "shell/sdk/client/ZephPCConfigUrl.h"
#include "shell/sdk/client/ZephPCTimeManager.h"

namespace ZephSDK {

ZephConfigAll& ZephConfigAll::Instance() {
    static ZephConfigAll _instance;
    return _instance;
}

void ZephConfigAll::Load(const ZephParam* param) {
    ZephPCConfigUrl::Init(param);
    ZephPCTimeManager::Instance().LoadServerTime(nullptr);
    ZephCfgManager::Instance().GetCfg(nullptr);
    HasLoad = true;
}

}  // namespace ZephSDK
