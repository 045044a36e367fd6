#pragma once
// Order ids from the publisher's order service, asked before a payment after refreshing the server time.
#include <string>

#include "shell/sdk/core/ZephBack.h"
#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephOrderManager {
public:
    static ZephOrderManager& Instance();

    void GetOrderId(const ZephParam* param, ZephBack back);
    void GetOrderIdReal(const ZephParam* param, ZephBack back);
    static ZephParam GetCommonParam();
    // Server time (UTC) "yyyyMMddHHmmss", a random 1000..9998, then "3008".
    static std::string CreateOrderId();
    static std::string CreateExtraInfo(const std::string& orderId, const std::string& uid, const std::string& serverId,
                                       const std::string& callbackInfo);
    static std::string CallbackWrap(const std::string& orderId, const std::string& callbackInfo,
                                    const std::string& serverId, const std::string& uid) {
        return orderId + "c__" + callbackInfo + "s__" + serverId + "u__" + uid;
    }
};

}  // namespace ZephSDK
