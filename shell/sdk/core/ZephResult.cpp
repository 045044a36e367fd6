/*
 * Builds the class descriptor of the call result once, on first use, with ZephParam as its base.
 */
#include "shell/sdk/core/ZephResult.h"

namespace ZephSDK {

const ZephClass& ZephResult::Class() {
    static const ZephClass c = ZephClass::Define<ZephResult, ZephParam>(
        "ZephResult", {ZephProperty::Field<&ZephResult::code>("code"), ZephProperty::Field<&ZephResult::msg>("msg"),
                       ZephProperty::Field<&ZephResult::data>("data")});
    return c;
}

}  // namespace ZephSDK
