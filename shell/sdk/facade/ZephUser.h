/*
 * Keeps a user's uid and name as record fields on top of ZephParam; IsAvail needs a uid that is
 * both set and non-empty, whatever the name holds.
 */
#pragma once
// The logged-in user.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephUser : public ZephParam {
    ZEPH_RECORD(ZephUser)

    ZEPH_FIELD(uid, ZephText);
    ZEPH_FIELD(name, ZephText);

    bool IsAvail() const { return uid.has_value() && !uid->empty(); }
};

inline const ZephClass& ZephUser::Class() {
    static const ZephClass c =
        ZephClass::Define<ZephUser, ZephParam>("ZephUser", ZephFields<ZephUser>());
    return c;
}

}  // namespace ZephSDK
