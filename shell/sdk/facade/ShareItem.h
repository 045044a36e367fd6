/*
 * Holds the content of one share in a single record used for all share types; shareType tells
 * which fields matter. ShareFactory fills the tag and the content fields.
 */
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

    ZEPH_FIELD(shareType, ZephText);
    ZEPH_FIELD(title, ZephText);
    // Body text for text and imageWithText items, description for links.
    ZEPH_FIELD(desc, ZephText);
    ZEPH_FIELD(link, ZephText);
    ZEPH_FIELD(imagePath, ZephText);
    // This and the user, role and server fields below are left null by ShareFactory.
    ZEPH_FIELD(imageUrl, ZephText);
    ZEPH_FIELD(thumbPath, ZephText);
    ZEPH_FIELD(uid, ZephText);
    ZEPH_FIELD(roleId, ZephText);
    ZEPH_FIELD(roleName, ZephText);
    ZEPH_FIELD(serverId, ZephText);
};

inline const ZephClass& ShareItem::Class() {
    static const ZephClass c =
        ZephClass::Define<ShareItem, ZephParam>("ShareItem", ZephFields<ShareItem>());
    return c;
}

}  // namespace ZephSDK
