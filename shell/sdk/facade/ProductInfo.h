/*
 * Carries a purchase as one flat record: the product, its price and count, and the paying user's
 * role and server. Numeric facts such as price, productCount and rate are nullable text too, so
 * this record neither parses nor checks them.
 */
#pragma once
// A product to pay for, with the role that pays.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ProductInfo : public ZephParam {
    ZEPH_RECORD(ProductInfo)

    ZEPH_FIELD(price, ZephText);
    ZEPH_FIELD(productId, ZephText);
    ZEPH_FIELD(productName, ZephText);
    ZEPH_FIELD(productDesc, ZephText);
    ZEPH_FIELD(productCount, ZephText);
    ZEPH_FIELD(rate, ZephText);
    ZEPH_FIELD(coinName, ZephText);
    ZEPH_FIELD(uid, ZephText);
    ZEPH_FIELD(serverId, ZephText);
    ZEPH_FIELD(roleId, ZephText);
    ZEPH_FIELD(roleName, ZephText);
    ZEPH_FIELD(roleLevel, ZephText);
    ZEPH_FIELD(callbackInfo, ZephText);
};

// The descriptor is made on the first call and shared afterwards.
inline const ZephClass& ProductInfo::Class() {
    static const ZephClass c =
        ZephClass::Define<ProductInfo, ZephParam>("ProductInfo", ZephFields<ProductInfo>());
    return c;
}

}  // namespace ZephSDK
