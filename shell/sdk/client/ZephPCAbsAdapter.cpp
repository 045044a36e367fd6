/*
 * Carries an adapter's answers back to the invoker. DoCallback passes the call's parameter along
 * with the result; without an invoker the result is turned into JSON and ends up in the log.
 */
#include "shell/sdk/client/ZephPCAbsAdapter.h"

#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephSDKClientPCImpl.h"
#include "shell/sdk/core/ZephInvoker.h"

namespace ZephSDK {

const AdapterClass& ZephPCAbsAdapter::Class() {
    static const AdapterClass c("ZephSDK.ZephPCAbsAdapter", nullptr, {});
    return c;
}

void ZephPCAbsAdapter::DoCallback(const ZephParam& param, std::int32_t code, const ZephText& msg, const ZephEntity* data) {
    // The check comes first so that the data is serialized and masked only when the line will be
    // logged.
    if (ZephPCLog::IsVerbose())
        ZephPCLog::Log("#back -> code: " + std::to_string(code) + ", msg: " + msg.value_or("") +
                       ", data: " + (data ? ZephPCLog::Masked(data->toJson()) : std::string("null")));
    if (_invoker == nullptr) {
        OnCallbackDefault(ZephSDKClientPCImpl::ResultToJsonStr(&param, code, msg, data));  // logs the cancel
        return;
    }
    ZephSDKClientPCImpl::Answer(*_invoker, param, code, msg, data);
}

void ZephPCAbsAdapter::OnCallbackDefault(const std::string& jsonStr) {
    // Tested here as well, since this method is public and can be called without going through
    // DoCallback.
    if (_invoker == nullptr) {
        ZephPCLog::LogAlways("OnCallbackDefault cancel, invoker is null -> " + jsonStr);
        return;
    }
    _invoker->onCallbackDefault(jsonStr);
}

}  // namespace ZephSDK
