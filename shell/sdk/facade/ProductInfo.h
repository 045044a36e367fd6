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

    ZephText price;
    ZephText productId;
    ZephText productName;
    ZephText productDesc;
    ZephText productCount;
    ZephText rate;
    ZephText coinName;
    ZephText uid;
    ZephText serverId;
    ZephText roleId;
    ZephText roleName;
    ZephText roleLevel;
    ZephText callbackInfo;
};

inline const ZephClass& ProductInfo::Class() {
    static const ZephClass c =
        ZephClass::Define<ProductInfo, ZephParam>("ProductInfo", {
                 ZephProperty::Field<&ProductInfo::price>("price"),
                 ZephProperty::Field<&ProductInfo::productId>("productId"),
                 ZephProperty::Field<&ProductInfo::productName>("productName"),
                 ZephProperty::Field<&ProductInfo::productDesc>("productDesc"),
                 ZephProperty::Field<&ProductInfo::productCount>("productCount"),
                 ZephProperty::Field<&ProductInfo::rate>("rate"),
                 ZephProperty::Field<&ProductInfo::coinName>("coinName"),
                 ZephProperty::Field<&ProductInfo::uid>("uid"),
                 ZephProperty::Field<&ProductInfo::serverId>("serverId"),
                 ZephProperty::Field<&ProductInfo::roleId>("roleId"),
                 ZephProperty::Field<&ProductInfo::roleName>("roleName"),
                 ZephProperty::Field<&ProductInfo::roleLevel>("roleLevel"),
                 ZephProperty::Field<&ProductInfo::callbackInfo>("callbackInfo")});
    return c;
}

}  // namespace ZephSDK
