/*
 * Describes requests, server answers and caller callbacks as field records that are converted by
 * reflection instead of hand-written code for each one. A record declares itself with ZEPH_RECORD,
 * and GAMESDK_RECORD_CLASS after the class supplies its Class(). Requests with a fixed method name
 * set it during construction, get a request_id in ToDictionary and leave as a flat text map. On
 * the way back, GameSdkPayResponseInfo carries the order into the payment paths and
 * GameSdkPayCallback carries the outcome out.
 */
#pragma once
// Every record the platform SDK exchanges with the platform's servers and its caller, mapped to and from
// JSON by their public fields (ZEPH_FIELD). Requests turn into their signed form map with ToDictionary.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/minigame_sdk/GameSdkCommon.h"
#include "shell/sdk/core/ZephParam.h"

// Defines T::Class(), whose static descriptor is built once, on first use. It goes after the class
// body, because it needs the complete type, with the direct parent as Base. The # operator makes
// the name, so GameSdkPayParam becomes "JX_GAME_SDK.GameSdkPayParam".
#define GAMESDK_RECORD_CLASS(T, Base)                                                               \
    inline const ::ZephSDK::ZephClass& T::Class() {                                                 \
        static const ::ZephSDK::ZephClass c =                                                       \
            ::ZephSDK::ZephClass::Define<T, Base>("JX_GAME_SDK." #T, ::ZephSDK::ZephFields<T>());   \
        return c;                                                                                   \
    }

namespace JX_GAME_SDK {

using ZephSDK::ZephParam;
using Int = std::int32_t;
using JsonObject = std::shared_ptr<ZephParam>;

// ---------------------------------------------------------------- requests

class GameSdkBaseParam : public ZephParam {
    ZEPH_RECORD(GameSdkBaseParam)
    ZEPH_FIELD(method, std::string);
    // Empty until ToDictionary generates one, unless the caller sets it. The answer is matched
    // against this id, so keep it until the answer is in.
    ZEPH_FIELD(request_id, std::string);

    // The signed request's entries: own fields, the device and login facts, the launch query.
    virtual GameSdkDictionary ToDictionary();

protected:
    // Returns true only so that it can initialise a member. The base part is built before a
    // derived record's own members, so method already exists when method_set_ runs this.
    bool Method(const char* name) {
        method = name;
        return true;
    }
};
GAMESDK_RECORD_CLASS(GameSdkBaseParam, ZephParam)

#define GAMESDK_METHOD(name) bool method_set_ = Method(name)

class GameSdkInitParam : public GameSdkBaseParam {
    // Sets no method of its own, so "do" goes out empty unless the caller fills method.
    ZEPH_RECORD(GameSdkInitParam)
    ZEPH_FIELD(app_version, std::string);
    ZEPH_FIELD(wx_appid, std::string);
};
GAMESDK_RECORD_CLASS(GameSdkInitParam, GameSdkBaseParam)

class GameSdkLoginParam : public GameSdkBaseParam {
    ZEPH_RECORD(GameSdkLoginParam)
private:
    // Chosen when the record is built: "testLogin" under ENV_MOCK, otherwise "login". An
    // environment set afterwards doesn't change an existing record.
    bool method_set_ = Method(CurrentLoginMethod());
    static const char* CurrentLoginMethod();
};
GAMESDK_RECORD_CLASS(GameSdkLoginParam, GameSdkBaseParam)

class GameSdkPayParam : public GameSdkBaseParam {
    // Integer fields left alone are sent as "0" and strings as empty text, not left out. A uid
    // below 0 asks ToDictionary for the logged-in uid; the default 0 doesn't.
    ZEPH_RECORD(GameSdkPayParam)
    ZEPH_FIELD(uid, Int) = 0;
    ZEPH_FIELD(server_id, std::string);
    ZEPH_FIELD(server_name, std::string);
    ZEPH_FIELD(role_id, std::string);
    ZEPH_FIELD(role_name, std::string);
    ZEPH_FIELD(role_level, Int) = 0;
    ZEPH_FIELD(role_currency, Int) = 0;
    ZEPH_FIELD(amt, Int) = 0;
    ZEPH_FIELD(game_fee, Int) = 0;
    ZEPH_FIELD(product_id, std::string);
    ZEPH_FIELD(product_name, std::string);
    ZEPH_FIELD(product_desc, std::string);
    ZEPH_FIELD(ext, std::string);

private:
    GAMESDK_METHOD("getOrder");
};
GAMESDK_RECORD_CLASS(GameSdkPayParam, GameSdkBaseParam)

class GameSdkPayConfigParam : public GameSdkBaseParam {
    ZEPH_RECORD(GameSdkPayConfigParam)
private:
    GAMESDK_METHOD("getIosPayConfig");
};
GAMESDK_RECORD_CLASS(GameSdkPayConfigParam, GameSdkBaseParam)

class GameSdkPayCallbackParam : public GameSdkBaseParam {
    // Filled by midasCallback after the host reports success, with amt and order_no copied from
    // the order's answer.
    ZEPH_RECORD(GameSdkPayCallbackParam)
    ZEPH_FIELD(amt, Int) = 0;
    ZEPH_FIELD(order_no, std::string);

private:
    GAMESDK_METHOD("payCallBack");
};
GAMESDK_RECORD_CLASS(GameSdkPayCallbackParam, GameSdkBaseParam)

class GameSdkSendSmsParam : public GameSdkBaseParam {
    ZEPH_RECORD(GameSdkSendSmsParam)
    ZEPH_FIELD(phone, std::string);

private:
    GAMESDK_METHOD("getBindPhoneCode");
};
GAMESDK_RECORD_CLASS(GameSdkSendSmsParam, GameSdkBaseParam)

class GameSdkBindPhoneParam : public GameSdkBaseParam {
    ZEPH_RECORD(GameSdkBindPhoneParam)
    ZEPH_FIELD(phone, std::string);
    // Text rather than a number, so leading zeros survive: "0042" is sent as it stands.
    ZEPH_FIELD(code, std::string);

private:
    GAMESDK_METHOD("bindPhone");
};
GAMESDK_RECORD_CLASS(GameSdkBindPhoneParam, GameSdkBaseParam)

class GameSdkServiceMessageParam : public GameSdkBaseParam {
    ZEPH_RECORD(GameSdkServiceMessageParam)
private:
    GAMESDK_METHOD("getCustomerConfig");
};
GAMESDK_RECORD_CLASS(GameSdkServiceMessageParam, GameSdkBaseParam)

class GameSdkShareAppMessageParam : public GameSdkBaseParam {
    ZEPH_RECORD(GameSdkShareAppMessageParam)
    ZEPH_FIELD(share_ext, std::string);
    ZEPH_FIELD(title, std::string);
    ZEPH_FIELD(image_url, std::string);
    ZEPH_FIELD(image_preview_url, std::string);

private:
    GAMESDK_METHOD("getShareConfig");
};
GAMESDK_RECORD_CLASS(GameSdkShareAppMessageParam, GameSdkBaseParam)

class GameSdkSubscribeMessageParam : public GameSdkBaseParam {
    ZEPH_RECORD(GameSdkSubscribeMessageParam)
private:
    GAMESDK_METHOD("getSubscribeConfig");
};
GAMESDK_RECORD_CLASS(GameSdkSubscribeMessageParam, GameSdkBaseParam)

class GameSdkSubscribeMessageResultParam : public GameSdkBaseParam {
    ZEPH_RECORD(GameSdkSubscribeMessageResultParam)
    ZEPH_FIELD(res_str, std::string);

private:
    GAMESDK_METHOD("setSubscribeSuccessLog");
};
GAMESDK_RECORD_CLASS(GameSdkSubscribeMessageResultParam, GameSdkBaseParam)

class GameSdkDataReportParam : public GameSdkBaseParam {
    // Sets no method of its own; its ToDictionary adds the action "UserInfo" unless the map
    // already has an action.
    ZEPH_RECORD(GameSdkDataReportParam)
    ZEPH_FIELD(data_type, Int) = 0;
    ZEPH_FIELD(uid, Int) = 0;
    ZEPH_FIELD(server_id, std::string);
    ZEPH_FIELD(server_name, std::string);
    ZEPH_FIELD(role_id, std::string);
    ZEPH_FIELD(role_name, std::string);
    ZEPH_FIELD(role_level, Int) = 0;
    ZEPH_FIELD(role_currency, Int) = 0;
    ZEPH_FIELD(event_type, std::string);
    ZEPH_FIELD(additional_parameters, std::string);
    // Int has 32 bits, so the largest value is 2147483647: a time in seconds such as 1700000000
    // fits, the same time in milliseconds doesn't.
    ZEPH_FIELD(role_create_time, Int) = 0;
    ZEPH_FIELD(fight, Int) = 0;
    ZEPH_FIELD(role_sex, Int) = 0;
    ZEPH_FIELD(vip_level, Int) = 0;
    ZEPH_FIELD(role_career, std::string);

    // Extends the base map rather than replacing it, so a new ZEPH_FIELD is sent under its own
    // name without a change there; only a second name for it needs a line.
    GameSdkDictionary ToDictionary() override;
};
GAMESDK_RECORD_CLASS(GameSdkDataReportParam, GameSdkBaseParam)

// ---------------------------------------------------------------- answers

class GameSdkLoginResponseInfo : public ZephParam {
    // The docking config hands this out as login(), and the base ToDictionary copies access_token,
    // username, openid, appid and uid from it into the request. The head image, nickname and
    // mobile aren't copied.
    ZEPH_RECORD(GameSdkLoginResponseInfo)
    ZEPH_FIELD(access_token, std::string);
    ZEPH_FIELD(head_img_url, std::string);
    ZEPH_FIELD(uid, Int) = 0;
    ZEPH_FIELD(openid, std::string);
    ZEPH_FIELD(username, std::string);
    ZEPH_FIELD(nickname, std::string);
    ZEPH_FIELD(appid, Int) = 0;
    ZEPH_FIELD(mobile, std::string);
};
GAMESDK_RECORD_CLASS(GameSdkLoginResponseInfo, ZephParam)

class GameSdkBaseResponseInfo : public ZephParam {
    ZEPH_RECORD(GameSdkBaseResponseInfo)
    ZEPH_FIELD(placeholder, Int) = 1;
    // Null until filled, so check it before use; the answer records derived from this one inherit
    // it.
    ZEPH_FIELD(user_info, std::shared_ptr<GameSdkLoginResponseInfo>);
};
GAMESDK_RECORD_CLASS(GameSdkBaseResponseInfo, ZephParam)

class GameSdkBaseResponseLists : public ZephParam {
    ZEPH_RECORD(GameSdkBaseResponseLists)
};
GAMESDK_RECORD_CLASS(GameSdkBaseResponseLists, ZephParam)

class GameSdkPayResponseInfo : public GameSdkBaseResponseInfo {
    ZEPH_RECORD(GameSdkPayResponseInfo)
    ZEPH_FIELD(order_no, std::string);
    ZEPH_FIELD(amt, Int) = 0;
    // Not the quantity the Midas path buys: dealPay takes that from buyQuantity in
    // midas_pay_config, or from the host default.
    ZEPH_FIELD(buy_quantity, Int) = 0;
    // Stands until something else is filled in, in line with the Midas fallback in
    // GameSdkPayBase::For.
    ZEPH_FIELD(pay_type, std::string) = "midas";
    // Each path reads only its own config, and a null one has different results: Midas goes on
    // with host defaults, the xcx path throws, and the gzh path shows an error and reports -1.
    ZEPH_FIELD(midas_pay_config, JsonObject);
    ZEPH_FIELD(xcx_pay_config, JsonObject);
    ZEPH_FIELD(gzh_pay_config, JsonObject);
};
GAMESDK_RECORD_CLASS(GameSdkPayResponseInfo, GameSdkBaseResponseInfo)

class GameSdkPayConfigResponseInfo : public GameSdkBaseResponseInfo {
    // GameSdkPayConfigCallback repeats both fields with the same names and defaults, so keep the
    // two records in step.
    ZEPH_RECORD(GameSdkPayConfigResponseInfo)
    ZEPH_FIELD(ios_recharge, bool) = false;
    ZEPH_FIELD(ios_level, Int) = 0;
};
GAMESDK_RECORD_CLASS(GameSdkPayConfigResponseInfo, GameSdkBaseResponseInfo)

class GameSdkServiceMessageResponseInfo : public GameSdkBaseResponseInfo {
    ZEPH_RECORD(GameSdkServiceMessageResponseInfo)
    ZEPH_FIELD(status, Int) = 0;
};
GAMESDK_RECORD_CLASS(GameSdkServiceMessageResponseInfo, GameSdkBaseResponseInfo)

class GameSdkShareAppMessageResponseInfo : public GameSdkBaseResponseInfo {
    ZEPH_RECORD(GameSdkShareAppMessageResponseInfo)
    ZEPH_FIELD(title, std::string);
    ZEPH_FIELD(image_url, std::string);
    ZEPH_FIELD(share_ext, std::string);
    ZEPH_FIELD(image_preview_url, std::string);
};
GAMESDK_RECORD_CLASS(GameSdkShareAppMessageResponseInfo, GameSdkBaseResponseInfo)

class GameSdkSubscribeMessageResponseItem : public ZephParam {
    ZEPH_RECORD(GameSdkSubscribeMessageResponseItem)
    ZEPH_FIELD(name, std::string);
    ZEPH_FIELD(template_id, std::string);
};
GAMESDK_RECORD_CLASS(GameSdkSubscribeMessageResponseItem, ZephParam)

using GameSdkSubscribeItems = std::optional<std::vector<std::shared_ptr<GameSdkSubscribeMessageResponseItem>>>;

// Holds one list of subscription items for login and one for pay. Each list is optional, so an
// unset one differs from an empty one and has to be tested before it is read; the items are shared
// pointers and can be null too.
class GameSdkSubscribeSceneInfo : public GameSdkBaseResponseInfo {
    ZEPH_RECORD(GameSdkSubscribeSceneInfo)
    ZEPH_FIELD(login, GameSdkSubscribeItems);
    ZEPH_FIELD(pay, GameSdkSubscribeItems);
};
GAMESDK_RECORD_CLASS(GameSdkSubscribeSceneInfo, GameSdkBaseResponseInfo)

// ---------------------------------------------------------------- callbacks

class GameSdkBaseCallback : public ZephParam {
    ZEPH_RECORD(GameSdkBaseCallback)
    ZEPH_FIELD(request_id, std::string);
};
GAMESDK_RECORD_CLASS(GameSdkBaseCallback, ZephParam)

class GameSdkLoginCallback : public GameSdkBaseCallback {
    // Repeats the login answer's uid, token, image and names for the caller, but has no openid or
    // appid, and has a bind_mobile flag in place of the mobile text.
    ZEPH_RECORD(GameSdkLoginCallback)
    ZEPH_FIELD(uid, Int) = 0;
    ZEPH_FIELD(access_token, std::string);
    ZEPH_FIELD(head_img_url, std::string);
    ZEPH_FIELD(nickname, std::string);
    ZEPH_FIELD(username, std::string);
    ZEPH_FIELD(share_ext, std::string);
    ZEPH_FIELD(bind_mobile, bool) = false;
};
GAMESDK_RECORD_CLASS(GameSdkLoginCallback, GameSdkBaseCallback)

class GameSdkPayConfigCallback : public GameSdkBaseCallback {
    ZEPH_RECORD(GameSdkPayConfigCallback)
    ZEPH_FIELD(ios_recharge, bool) = false;
    ZEPH_FIELD(ios_level, Int) = 0;
};
GAMESDK_RECORD_CLASS(GameSdkPayConfigCallback, GameSdkBaseCallback)

// The outcome of an order's payment path: code 1 paid (or handed to the path that completes it), -1
// failed, -2 cancelled by the player; msg says what the player was shown.
class GameSdkPayCallback : public GameSdkBaseCallback {
    // The default code 0 is none of the three outcomes, so an unfilled record can be told from a
    // reported one.
    ZEPH_RECORD(GameSdkPayCallback)
    ZEPH_FIELD(code, Int) = 0;
    ZEPH_FIELD(msg, std::string);
    // Copied from the order by GameSdkPayBase::Done; empty if pay was given no order.
    ZEPH_FIELD(order_no, std::string);
};
GAMESDK_RECORD_CLASS(GameSdkPayCallback, GameSdkBaseCallback)

#define GAMESDK_EMPTY_CALLBACK(T)               \
    class T : public GameSdkBaseCallback {      \
        ZEPH_RECORD(T)                          \
    };                                          \
    GAMESDK_RECORD_CLASS(T, GameSdkBaseCallback)
GAMESDK_EMPTY_CALLBACK(GameSdkSendSmsCallback)
GAMESDK_EMPTY_CALLBACK(GameSdkBindPhoneCallback)
GAMESDK_EMPTY_CALLBACK(GameSdkServiceMessageCallback)
GAMESDK_EMPTY_CALLBACK(GameSdkShareCallback)
#undef GAMESDK_EMPTY_CALLBACK

}  // namespace JX_GAME_SDK
