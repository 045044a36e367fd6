/*
 * Offers the log services of ZephLogManager as adapter operations. Each operation hands its
 * parameter to Forward together with the matching service, and Forward sends the service's later
 * answer to the callback of the original call. The operations return nothing themselves, so a
 * caller learns the outcome only through that callback.
 */
#include "shell/sdk/client/InnerAdapterYDLog.h"

#include "shell/sdk/client/AdapterRegistry.h"
#include "shell/sdk/client/ZephLogManager.h"

namespace ZephSDK {

const AdapterClass& InnerAdapterYDLog::Class() {
    // An operation can be found by name only through its entry here; a new member function without
    // one stays unreachable for the client.
    static const AdapterClass c("ZephSDK.InnerAdapterYDLog", &ZephPCAbsAdapter::Class(),
                                {ZEPH_API(InnerAdapterYDLog, logLoginFinish), ZEPH_API(InnerAdapterYDLog, logSelectServer),
                                 ZEPH_API(InnerAdapterYDLog, logCreateRole), ZEPH_API(InnerAdapterYDLog, logRoleLevel),
                                 ZEPH_API(InnerAdapterYDLog, logEnterGame), ZEPH_API(InnerAdapterYDLog, logCustomEvent),
                                 ZEPH_API(InnerAdapterYDLog, logGameEvent)});
    return c;
}

// The service is a pointer to a member of ZephLogManager, so one body serves all the operations.
// It receives the caller's parameter by address, while the callback holds its own copy for
// answering after this call has returned.
void InnerAdapterYDLog::Forward(ZephParam& param, Service service) {
    // Registered adapters live for the process; the service answers later, on the main thread.
    (ZephLogManager::Instance().*service)(&param, [this, call = param](std::int32_t code, const ZephText& msg,
                                                                       const ZephText& data) {
        // The service answers with text, which is turned into a parameter object because
        // DoCallback takes its data in that form.
        const ZephParam result(data);
        DoCallback(call, code, msg, &result);
    });
}

// The function names here are also the API names, as ZEPH_API makes each table entry from the
// identifier; renaming one changes what clients have to call.
void InnerAdapterYDLog::logLoginFinish(ZephParam& p) { Forward(p, &ZephLogManager::LogLoginFinish); }
void InnerAdapterYDLog::logSelectServer(ZephParam& p) { Forward(p, &ZephLogManager::LogSelectServer); }
void InnerAdapterYDLog::logCreateRole(ZephParam& p) { Forward(p, &ZephLogManager::LogCreateRole); }
void InnerAdapterYDLog::logRoleLevel(ZephParam& p) { Forward(p, &ZephLogManager::LogRoleLevel); }
void InnerAdapterYDLog::logEnterGame(ZephParam& p) { Forward(p, &ZephLogManager::LogEnterGame); }
void InnerAdapterYDLog::logCustomEvent(ZephParam& p) { Forward(p, &ZephLogManager::LogCustomEvent); }
void InnerAdapterYDLog::logGameEvent(ZephParam& p) { Forward(p, &ZephLogManager::LogGameEvent); }

ZEPH_REGISTER_ADAPTER(InnerAdapterYDLog)

}  // namespace ZephSDK
