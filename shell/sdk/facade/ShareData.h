#pragma once
// Share links and images the SDK hands out.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ShareData : public ZephParam {
    ZEPH_RECORD(ShareData)

    ZephText url;
    ZephText qrdata;
    ZephText qrcode;
    ZephText fullurl;
    ZephText iconurl;
    ZephText title;
    ZephText desc;
};

inline const ZephClass& ShareData::Class() {
    static const ZephClass c =
        ZephClass::Define<ShareData, ZephParam>("ShareData", {
                 ZephProperty::Field<&ShareData::url>("url"),
                 ZephProperty::Field<&ShareData::qrdata>("qrdata"),
                 ZephProperty::Field<&ShareData::qrcode>("qrcode"),
                 ZephProperty::Field<&ShareData::fullurl>("fullurl"),
                 ZephProperty::Field<&ShareData::iconurl>("iconurl"),
                 ZephProperty::Field<&ShareData::title>("title"),
                 ZephProperty::Field<&ShareData::desc>("desc")});
    return c;
}

}  // namespace ZephSDK
