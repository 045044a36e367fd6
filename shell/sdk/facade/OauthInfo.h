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

    ZEPH_FIELD(code, std::int32_t) = 0;
    ZEPH_FIELD(msg, ZephText);
    ZEPH_FIELD(content, std::shared_ptr<ZephUser>);

    bool isOauthSucc() const { return code == 1 && content && content->IsAvail(); }
};

inline const ZephClass& OauthInfo::Class() {
    static const ZephClass c =
        ZephClass::Define<OauthInfo, ZephParam>("OauthInfo", ZephFields<OauthInfo>());
    return c;
}

}  // namespace ZephSDK
