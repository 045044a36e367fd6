#pragma once
#include <cstdint>

namespace ZephSDK {

// SDK result codes: 1 is success; -1 failure and -2 not supported or cancelled are the usual others.
struct ZephCode {
    static constexpr bool isSucc(std::int32_t code) { return code == 1; }
};

}  // namespace ZephSDK
