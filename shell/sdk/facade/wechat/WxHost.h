#pragma once
// The mini-game host as the WeChat adapters reach it. A missing host is a failing host call: it throws
// like a real host's call would, and every caller turns that into its logged failure answer.
#include <stdexcept>

#include "engine/bridge/MiniGameHost.h"

namespace ZephSDK {

inline engine::MiniGameHost& WxHost() {
    engine::MiniGameHost* host = engine::MiniGameHost::Current();
    if (host == nullptr) throw std::runtime_error("no mini-game host");
    return *host;
}

}  // namespace ZephSDK
