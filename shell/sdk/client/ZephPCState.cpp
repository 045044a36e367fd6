/*
 * Calls the ResetState of each client class that keeps process-wide values; a class that gains
 * such state needs its line here too, or its values leak from one test into the next.
 */
#include "shell/sdk/client/ZephPCState.h"

#include "shell/sdk/client/ZephCfgManager.h"
#include "shell/sdk/client/ZephConfigAll.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephLogManager.h"
#include "shell/sdk/client/ZephPCConfigUrl.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephPCTimeManager.h"
#include "shell/sdk/client/ZephSDKClientPCImpl.h"

namespace ZephSDK {

void ResetMiniGameClientState() {
    ZephGlobalData::ResetState();
    ZephPCConfigUrl::ResetState();
    ZephConfigAll::ResetState();
    ZephCfgManager::ResetState();
    ZephLogManager::ResetState();
    ZephPCTimeManager::ResetState();
    ZephPCLog::ResetState();
    ZephSDKClientPCImpl::ResetState();
}

}  // namespace ZephSDK
