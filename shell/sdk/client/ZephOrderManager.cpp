/*
 * Gets an order id for a payment. GetOrderId first refreshes the server time, because
 * CreateOrderId builds the client's own id from it, and then GetOrderIdReal sends that id with the
 * goods, role and device values. The service's answer holds the id that counts; it is wrapped
 * together with the callback text and returned as JSON.
 */
#include "shell/sdk/client/ZephOrderManager.h"

#include <ctime>
#include <random>

#include <fmt/format.h>

#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephInnerKey.h"
#include "shell/sdk/client/ZephPCConfigUrl.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephPCTimeManager.h"
#include "shell/sdk/client/ZephPCUtil.h"
#include "shell/sdk/client/ZephSampleNet.h"

namespace ZephSDK {

ZephOrderManager& ZephOrderManager::Instance() {
    static ZephOrderManager _instance;
    return _instance;
}

void ZephOrderManager::GetOrderId(const ZephParam* param, ZephBack back) {
    // Whatever the server time answers, the order is asked next (with the parameter as it is now).
    auto copy = std::make_shared<ZephParam>();
    // The answer may arrive after the caller's parameter is gone, so the callback owns a copy. A
    // null parameter leaves the copy empty, and each value then comes from the global data.
    if (param) copy->from(param);
    ZephPCTimeManager::Instance().LoadServerTime([copy, back](std::int32_t, const ZephText&, const ZephText&) {
        Instance().GetOrderIdReal(copy.get(), back);
    });
}

// Takes its values from the global data alone; those that a call may override are added in
// GetOrderIdReal.
ZephParam ZephOrderManager::GetCommonParam() {
    ZephParam p;
    for (const auto& [q, g] : {std::pair{"gameId", "zephgid"}, {"platformId", "zephpid"}, {"projectId", "projectId"},
                               {"did", "deviceId"}, {"device", "deviceName"}, {"deviceType", "deviceType"},
                               {"screen", "screen"}, {"appVersion", "appVersion"}, {"sdkVersion", "sdkVersion"},
                               {"osVersion", "osVersion"}, {"mno", "operatorName"}, {"nm", "networkName"}, {"os", "os"}})
        p.put(q, ZephGlobalData::Get(g));
    p.put("areaId", std::string("0"));
    p.put("osid", ZephGlobalData::Get("osId"));
    p.put("rid", ZephGlobalData::Get("rid"));
    return p;
}

// The struct tm offsets are corrected first: tm_year 124 prints as 2024 and tm_mon 2 as "03". With
// a pick of 4321 the id ends in "43213008", 22 digits in all. The random part only makes a clash
// within one second unlikely; it does not rule it out.
std::string ZephOrderManager::CreateOrderId() {
    const std::time_t t = static_cast<std::time_t>(ZephPCTimeManager::Instance().GetServerSeconds());
    std::tm utc{};
    gmtime_r(&t, &utc);
    std::uniform_int_distribution<int> pick(1000, 9998);
    return fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}{}3008", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec, pick(ZephPCUtil::Random()));
}

// For order "A1", callback "x", server "7" and uid "9" the "callback" member is "A1c__xs__7u__9".
// The parts are not escaped, so a marker inside the callback text looks like a separator.
std::string ZephOrderManager::CreateExtraInfo(const std::string& orderId, const std::string& uid,
                                              const std::string& serverId, const std::string& callbackInfo) {
    ZephParam extra;
    extra.put("callback", CallbackWrap(orderId, callbackInfo, serverId, uid));
    extra.put("did", ZephGlobalData::Get("deviceId"));
    return extra.toJson();
}

void ZephOrderManager::GetOrderIdReal(const ZephParam* param, ZephBack back) {
    auto query = std::make_shared<ZephParam>(GetCommonParam());
    // Reads param only while this method runs; the network callback below captures plain strings
    // instead, so param need not outlive the call.
    auto pick = [param](const char* key) { return ZephGlobalData::GetFromParamOrGlobal(param, key); };
    // These three become "" when missing because they are joined into texts; the query below gets
    // the values as picked, null included.
    const std::string serverId = pick("serverId").value_or("");
    const std::string uid = pick("uid").value_or("");
    const std::string callbackInfo = pick("callbackInfo").value_or("");
    query->put("serverId", pick("serverId"));
    query->put("uid", pick("uid"));
    query->put("nickname", pick("userName"));
    query->put("roleLevel", pick("roleLevel"));
    query->put("rmbCount", pick("price"));
    query->put("goodsId", pick("productId"));
    query->put("goodsCount", pick("productCount"));
    query->put("before", std::string("0"));
    const ZephText payType = pick("payType");
    // A missing or empty payment type is sent as "1".
    query->put("payType", ZephPCUtil::IsEmpty(payType) ? std::string("1") : *payType);
    const std::string clientOrderId = CreateOrderId();
    query->put("orderId", clientOrderId);
    query->put("extraInformation", CreateExtraInfo(clientOrderId, uid, serverId, callbackInfo));
    // The network code is ignored: only a non-empty orderId in the body makes a success.
    ZephPCNetWrapper::Get(ZephPCConfigUrl::Urls().ZEPH_ORDER_URL, query,
                          [back, serverId, uid, callbackInfo](std::int32_t, const std::string& msg, const std::string& text) {
                              const ZephParam body{ZephText(text)};
                              const ZephText orderId = body.get(ZephInnerKey::KEY_orderId);
                              if (!ZephPCUtil::IsEmpty(orderId)) {
                                  ZephParam data;
                                  data.put(ZephInnerKey::KEY_orderId, orderId);
                                  // Wrapped again with the service's id, as the wrap sent in the
                                  // query was built on the client's.
                                  data.put(ZephInnerKey::KEY_callbackInfoWrap, CallbackWrap(*orderId, callbackInfo, serverId, uid));
                                  if (back) back(1, msg, data.toJson());
                                  return;
                              }
                              ZephPCLog::LogAlways("getOrderId request err: " + msg);
                              // The data is an empty JSON object rather than null, so a caller can
                              // parse it on failure too.
                              if (back) back(-1, "下单失败：" + msg, std::string("{}"));
                          });
}

}  // namespace ZephSDK
