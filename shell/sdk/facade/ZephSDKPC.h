#pragma once
// The publisher SDK's start on the mini-game host: registers the built-in and the named adapters with the
// mini-game client and invokes "init" through the facade.
#include <memory>
#include <string>
#include <string_view>

#include "shell/sdk/client/ZephPCAbsAdapter.h"
#include "shell/sdk/core/ZephBack.h"
#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephSDKPC {
public:
    static inline const std::string VERSION = "1.1.9";
    static inline const std::string BUILD = "20220707";

    static void init(std::shared_ptr<ZephParam> param, ZephBack callback);
    static std::shared_ptr<ZephParam> getInitParam();
    static std::shared_ptr<ZephPCAbsAdapter> CreateAdapterByName(const std::string& adapterClassName, std::string& errMsg);
    // "" on success, else the first problem.
    static std::string CheckOrAddAdapter(ZephParam& param);
    static bool IsPlatformAdapter(std::string_view name);
    static void ResetState();
};

}  // namespace ZephSDK
