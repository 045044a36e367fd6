#pragma once
// The answer of an authorisation: code, message and the user it names.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shell/sdk/core/ZephParam.h"
#include "shell/sdk/facade/ZephUser.h"

namespace ZephSDK {

class OauthInfo : public ZephParam {
    ZEPH_RECORD(OauthInfo)

    std::int32_t code = 0;
    ZephText msg;
    std::shared_ptr<ZephUser> content;

    bool isOauthSucc() const { return code == 1 && content && content->IsAvail(); }
};

inline const ZephClass& OauthInfo::Class() {
    static const ZephClass c =
        ZephClass::Define<OauthInfo, ZephParam>("OauthInfo", {
                 ZephProperty::Field<&OauthInfo::code>("code"),
                 ZephProperty::Field<&OauthInfo::msg>("msg"),
                 ZephProperty::Field<&OauthInfo::content>("content")});
    return c;
}

}  // namespace ZephSDK
