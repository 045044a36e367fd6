#pragma once
// The mini-game SDK client's process-wide values (device, account, channel, switches), keys ignoring case.
// Every request and event log draws from here.
#include <string_view>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephGlobalData {
public:
    static ZephParam& GetRawData();
    static void ResetState();

    static void Put(std::string_view key, const ZephText& value);
    static void PutIfNotEmpty(std::string_view key, const ZephText& value);
    static ZephText Get(std::string_view key);
    // A switch: the default when the value is null or empty; true for "true" (any case) or "1".
    static bool Get(std::string_view key, bool defaultValue);
    static ZephText Get(std::string_view key, const ZephText& defaultValue);
    static ZephValue GetObj(std::string_view key);
    static ZephText GetFromParamOrGlobal(const ZephEntity* param, std::string_view key);
    static void PutFromParamIfNotEmpty(const ZephEntity* param, std::string_view key, const ZephText& defaultValue);
    static void FillFromGlobal(ZephEntity* param, std::string_view paramKey, std::string_view globalKey);
    // The value or "" (for building texts).
    static std::string Text(std::string_view key) { return Get(key).value_or(""); }
};

}  // namespace ZephSDK
