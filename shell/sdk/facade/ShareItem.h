#pragma once
// One thing to share (see ShareFactory and ShareType).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ShareItem : public ZephParam {
    ZEPH_RECORD(ShareItem)

    ZephText shareType;
    ZephText title;
    ZephText desc;
    ZephText link;
    ZephText imagePath;
    ZephText imageUrl;
    ZephText thumbPath;
    ZephText uid;
    ZephText roleId;
    ZephText roleName;
    ZephText serverId;
};

inline const ZephClass& ShareItem::Class() {
    static const ZephClass c =
        ZephClass::Define<ShareItem, ZephParam>("ShareItem", {
                 ZephProperty::Field<&ShareItem::shareType>("shareType"),
                 ZephProperty::Field<&ShareItem::title>("title"),
                 ZephProperty::Field<&ShareItem::desc>("desc"),
                 ZephProperty::Field<&ShareItem::link>("link"),
                 ZephProperty::Field<&ShareItem::imagePath>("imagePath"),
                 ZephProperty::Field<&ShareItem::imageUrl>("imageUrl"),
                 ZephProperty::Field<&ShareItem::thumbPath>("thumbPath"),
                 ZephProperty::Field<&ShareItem::uid>("uid"),
                 ZephProperty::Field<&ShareItem::roleId>("roleId"),
                 ZephProperty::Field<&ShareItem::roleName>("roleName"),
                 ZephProperty::Field<&ShareItem::serverId>("serverId")});
    return c;
}

}  // namespace ZephSDK
