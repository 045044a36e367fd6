#pragma once
// The answer of one SDK call: code (1 = success), message and data, plus the dispatcher's members.
#include <cstdint>
#include <memory>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephResult : public ZephParam {
public:
    std::int32_t code = 0;
    ZephText msg;
    std::shared_ptr<ZephParam> data;

    ZephResult() = default;
    explicit ZephResult(const ZephText& jsonStr) { ZephParam::fromJson(jsonStr); }

    static const ZephClass& Class();
    const ZephClass& zephClass() const override { return Class(); }
};

}  // namespace ZephSDK
