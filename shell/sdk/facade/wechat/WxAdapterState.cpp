/*
 * Drops the channel helper's host listeners and state first, then resets the shared WeChat
 * utilities.
 */
#include "shell/sdk/facade/wechat/WxAdapterState.h"

#include "shell/sdk/facade/wechat/ChannelHelper.h"
#include "shell/sdk/facade/wechat/ZephWxCommon.h"

namespace ZephSDK {

void ResetWeChatAdapterState() {
    ChannelHelper::ResetState();
    ZephWxCommon::ResetState();
}

}  // namespace ZephSDK
