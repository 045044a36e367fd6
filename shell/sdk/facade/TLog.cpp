/*
 * Packs log codes and the debug switch as text parameters and passes them to named SDK operations
 * through ZephSDK::invoke.
 */
#include "shell/sdk/facade/TLog.h"

#include <string>

#include "shell/sdk/facade/ZephSDK.h"

namespace ZephSDK {

void TLog::SendLog(std::int32_t code) { SendLog(code, "", nullptr); }

void TLog::SendLog(std::int32_t code, const ZephText& value, ZephBack back) {
    ZephParam param;
    param.put("code", std::to_string(code)).put("value", value);
    // The one-argument overload passes a null callback, so the wrapper tests it before calling;
    // invoking an empty std::function would throw.
    ZephSDK::invoke("tlog", &param, [back = std::move(back)](std::int32_t c, const ZephText& m, const ZephText& d) {
        if (back) back(c, m, d);
    });
}

void TLog::SetDebug(bool isDebug) {
    static const ZephBack ignore = [](std::int32_t, const ZephText&, const ZephText&) {};
    ZephParam param;
    param.put("debug", isDebug ? "True" : "False");
    ZephSDK::invoke("tlogSetDebug", &param, ignore);
}

}  // namespace ZephSDK
