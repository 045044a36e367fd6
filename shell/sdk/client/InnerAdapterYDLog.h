#pragma once
// The event-log APIs game code invokes ("logLoginFinish" ...), mapped onto ZephLogManager; each answers
// its call with the service's code, message and data.
#include <memory>

#include "shell/sdk/client/ZephPCAbsAdapter.h"
#include "shell/sdk/core/ZephBack.h"

namespace ZephSDK {

class ZephLogManager;

class InnerAdapterYDLog : public ZephPCAbsAdapter {
public:
    static std::shared_ptr<InnerAdapterYDLog> Create() { return std::make_shared<InnerAdapterYDLog>(); }
    static const AdapterClass& Class();
    const AdapterClass& adapterClass() const override { return Class(); }

    void logLoginFinish(ZephParam& param);
    void logSelectServer(ZephParam& param);
    void logCreateRole(ZephParam& param);
    void logRoleLevel(ZephParam& param);
    void logEnterGame(ZephParam& param);
    void logCustomEvent(ZephParam& param);
    void logGameEvent(ZephParam& param);

private:
    using Service = void (ZephLogManager::*)(const ZephParam*, ZephBack);
    void Forward(ZephParam& param, Service service);
};

}  // namespace ZephSDK
