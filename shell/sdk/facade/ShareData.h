/*
 * Holds share addresses, QR texts and captions as nullable texts in one record. The items a caller
 * builds for sharing are a separate class, ShareItem.
 */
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

    ZEPH_FIELD(url, ZephText);
    ZEPH_FIELD(qrdata, ZephText);
    ZEPH_FIELD(qrcode, ZephText);
    ZEPH_FIELD(fullurl, ZephText);
    ZEPH_FIELD(iconurl, ZephText);
    ZEPH_FIELD(title, ZephText);
    ZEPH_FIELD(desc, ZephText);
};

// Builds the descriptor once; the function-local static makes the first call thread-safe.
inline const ZephClass& ShareData::Class() {
    static const ZephClass c =
        ZephClass::Define<ShareData, ZephParam>("ShareData", ZephFields<ShareData>());
    return c;
}

}  // namespace ZephSDK
