/*
 * Gathers the channel's API names, parameter keys, result codes and function numbers, and the
 * static calls that use them. The Show shortcuts all go through ShowAssiFunc with a fixed function
 * number, while account settings, bind info and pay support each have their own API name and send
 * no parameters. Call IsTarnjm to learn whether this channel is the current one; the other methods
 * do not check it themselves.
 */
#pragma once
// Special operations of one publisher channel (assistant functions, account settings, bind info, pay
// support). Callbacks receive the channel's own code (SpecialApiUtil::GetRawSpecialCode).
#include <cstdint>
#include <string_view>

#include "shell/sdk/core/ZephBack.h"

namespace ZephSDK {

struct SpecialApiTarnjm {
    static constexpr std::string_view Korb_ASSI_API_VERSION = "3.7.6.0";
    static constexpr std::string_view Korb_SDK_API_VERSION = "3.7.14.0";
    static constexpr std::string_view API_TarnCheckAssiSupportFunc = "TarnCheckAssiFupportFunc";
    static constexpr std::string_view API_TarnLoginByQRCodeFunc = "TarnLoginByQRCodeFunc";
    static constexpr std::string_view API_TarnConfirmQRCodeLoginFunc = "TarnConfirmQRCodeLoginFunc";
    static constexpr std::string_view API_TarnShare = "TarnShare";
    static constexpr std::string_view API_TarnUploadPictureFunc = "TarnUploadPictureFunc";
    static constexpr std::string_view API_TarnAssiSupportFunc = "TarnAssiSupportFunc";
    static constexpr std::string_view API_TarnSenselessAccountSetFunc = "TarnSenselessAccountSetFunc";
    static constexpr std::string_view API_TarnSenselessGetBindInfo = "TarnSenselessGetBindInfo";
    static constexpr std::string_view API_TarnSenselessIsSupportPay = "TarnSenselessIsSupportPay";
    // Key under which ShowAssiFunc sends its one function number, as decimal text.
    static constexpr std::string_view KEY_ASSI_FUNCS = "Tarn_api_assi_funcs";
    static constexpr std::string_view KEY_UPLOAD_LOADING_TOTAL_FUNCS = "Tarn_api_upload_loading_total_funcs";
    static constexpr std::string_view KEY_UPLOAD_LOADING_CURRENT_FUNCS = "Tarn_api_upload_loading_current_funcs";
    static constexpr std::string_view PARAM_KEY_QRC_URL = "Tarn_param_qrc_url";
    static constexpr std::string_view PARAM_KEY_SHARE_ITEM_TITLE = "Tarn_param_share_item_title";
    static constexpr std::string_view PARAM_KEY_SHARE_ITEM_DESC = "Tarn_param_share_item_desc";
    static constexpr std::string_view PARAM_KEY_SHARE_ITEM_LINK = "Tarn_param_share_item_link";
    static constexpr std::string_view PARAM_KEY_SHARE_ITEM_IMAGE_PATH = "Tarn_param_share_item_image_path";
    static constexpr std::string_view PARAM_KEY_SHARE_ITEM_IS_ADD_PARMS = "Tarn_param_share_item_is_add_params";
    static constexpr std::string_view PARAM_KEY_SHARE_TYPE = "Tarn_param_share_type";
    static constexpr std::string_view PARAM_KEY_UPLOAD_PICTURE = "Tarn_param_upload_picture";
    static constexpr std::string_view PARAM_KEY_UPLOAD_IS_SHRINK = "Tarn_param_upload_is_shrink";
    static constexpr std::string_view PARAM_KEY_SENSELESS_GET_BINDINFO = "Tarn_param_get_bindinfo";
    // The codes overlap, so a number has meaning only together with the call it answers: 1 is
    // CODE_SUCCEED, but also CODE_PAY_SUPPORT, and 2 is either CODE_CANCLE or
    // CODE_PAY_NOT_SUPPORT.
    static constexpr std::int32_t CODE_Tarn_GET_ASSI_SUPPORT_LIST_SUCCEED = 1;
    static constexpr std::int32_t CODE_Tarn_GET_ASSI_SUPPORT_LIST_FAILED = 0;
    static constexpr std::int32_t CODE_SUCCESS_SENSELESS_UNBIND = 4;
    static constexpr std::int32_t CODE_SUCCESS_SENSELESS_BINDED = 5;
    static constexpr std::int32_t CODE_SUCCEED = 1;
    static constexpr std::int32_t CODE_FAILED = 0;
    static constexpr std::int32_t CODE_CANCLE = 2;
    static constexpr std::int32_t CODE_LOADING = 3;
    static constexpr std::int32_t CODE_PAY_SUPPORT = 1;
    static constexpr std::int32_t CODE_PAY_NOT_SUPPORT = 2;

    // An unscoped enum, so its members convert to the int32 parameters of ShowAssiFunc and
    // getNameById without a cast. The numbers are sent to the SDK as they are, so renumbering a
    // member changes the request.
    enum AssiFunc : std::int32_t {
        SHARE_GAME = 1001,
        SHARE_IMG = 1002,
        NOTICE = 2001,
        SHOW_PIC = 2002,
        SHOW_OCS = 2003,
        WEB_USER = 3001,
        WEB_BBS = 3002,
        WEB_CHARGE = 3003,
        WEB_HOME = 3004,
        WEB_ACTIVITY = 3005,
        WEB_GIFT = 3006,
        MENU_HIDE = 4001,
        SHOW_SOCIETY = 5001,
    };
    // The view points to a string literal and stays valid for the whole run; an unlisted id gets a
    // fallback label.
    static std::string_view getNameById(std::int32_t id);

    // The channel's raw platform id is "274".
    static bool IsTarnjm();
    // Takes any number and does not check it against AssiFunc. Functions without a shortcut below,
    // such as WEB_CHARGE or NOTICE, are opened by passing their number here.
    static void ShowAssiFunc(std::int32_t assiFunc, ZephBack callback);
    // The callback is taken by value and moved along the chain, so it is handed over without a
    // further copy.
    static void ShowOCS(ZephBack callback) { ShowAssiFunc(SHOW_OCS, std::move(callback)); }
    static void ShowWebUser(ZephBack callback) { ShowAssiFunc(WEB_USER, std::move(callback)); }
    static void ShowWebBBS(ZephBack callback) { ShowAssiFunc(WEB_BBS, std::move(callback)); }
    static void ShowWebHome(ZephBack callback) { ShowAssiFunc(WEB_HOME, std::move(callback)); }
    static void ShowWebGift(ZephBack callback) { ShowAssiFunc(WEB_GIFT, std::move(callback)); }
    static void ShowSociety(ZephBack callback) { ShowAssiFunc(SHOW_SOCIETY, std::move(callback)); }
    static void ShowAccountSetting(ZephBack callback);
    static void GetBindInfo(ZephBack callback);
    static void IsSupportPay(ZephBack callback);
};

}  // namespace ZephSDK
