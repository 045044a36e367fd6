/*
 * Sends the channel's special operations to the dispatcher and translates the answers. A call goes
 * to ZephSDKApi under its API name, with the caller's callback wrapped by RawCode, which converts
 * the code through SpecialApiUtil and passes message and data on unchanged. The text that invoke
 * returns is dropped, so the callback is the only way to a result.
 */
#include "shell/sdk/facade/SpecialApiTarnjm.h"

#include <string>

#include "shell/sdk/facade/SpecialApiUtil.h"
#include "shell/sdk/facade/ZephSDK.h"

namespace ZephSDK {
namespace {

// Passes the SDK's answer on with the channel's own code.
ZephBack RawCode(ZephBack callback) {
    return [callback = std::move(callback)](std::int32_t code, const ZephText& msg, const ZephText& data) {
        // The wrapper itself is not empty even when the callback is, so this test keeps an empty
        // one from being called.
        if (callback) callback(SpecialApiUtil::GetRawSpecialCode(code), msg, data);
    };
}

}  // namespace

std::string_view SpecialApiTarnjm::getNameById(std::int32_t id) {
    switch (id) {
        case SHARE_GAME: return "分享游戏";
        case SHARE_IMG: return "分享图片";
        case NOTICE: return "通知";
        case SHOW_PIC: return "图片";
        case SHOW_OCS: return "客服";
        case WEB_USER: return "个人中心";
        case WEB_BBS: return "论坛";
        case WEB_CHARGE: return "充值";
        case WEB_HOME: return "官网";
        case WEB_ACTIVITY: return "活动";
        case WEB_GIFT: return "礼包";
        case MENU_HIDE: return "隐藏";
        case SHOW_SOCIETY: return "圈子";
        // An unknown id gets a placeholder label instead of an empty view.
        default: return "新东西?";
    }
}

bool SpecialApiTarnjm::IsTarnjm() { return SpecialApiUtil::IsZephPidRaw("274"); }

void SpecialApiTarnjm::ShowAssiFunc(std::int32_t assiFunc, ZephBack callback) {
    ZephParam param;
    // The function number is sent as text: SHOW_OCS goes out as "2003".
    param.put(KEY_ASSI_FUNCS, std::to_string(assiFunc));
    ZephSDKApi<ZephSDKClient>::invoke(API_TarnAssiSupportFunc, &param, RawCode(std::move(callback)));
}

void SpecialApiTarnjm::ShowAccountSetting(ZephBack callback) {
    ZephSDKApi<ZephSDKClient>::invoke(API_TarnSenselessAccountSetFunc, RawCode(std::move(callback)));
}

void SpecialApiTarnjm::GetBindInfo(ZephBack callback) {
    ZephSDKApi<ZephSDKClient>::invoke(API_TarnSenselessGetBindInfo, RawCode(std::move(callback)));
}

void SpecialApiTarnjm::IsSupportPay(ZephBack callback) {
    ZephSDKApi<ZephSDKClient>::invoke(API_TarnSenselessIsSupportPay, RawCode(std::move(callback)));
}

}  // namespace ZephSDK
