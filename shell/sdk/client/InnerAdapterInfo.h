#pragma once
// The client's information adapter: copies the init parameter's ids into the global data and answers
// the SDK, platform and device records and the remote configuration. Making it prepares the global data
// (device values of this host, a fresh run id, the online clock restarted).
#include <memory>

#include "shell/sdk/client/ZephPCAbsAdapter.h"

namespace ZephSDK {

class InnerAdapterInfo : public ZephPCAbsAdapter {
public:
    InnerAdapterInfo();
    static std::shared_ptr<InnerAdapterInfo> Create() { return std::make_shared<InnerAdapterInfo>(); }
    static const AdapterClass& Class();
    const AdapterClass& adapterClass() const override { return Class(); }

    void init(ZephParam& param);
    std::string getZephInfo(ZephParam& param);
    std::string getPlatformInfo(ZephParam& param);
    std::string getDeviceInfo(ZephParam& param);
    void getCfgData(ZephParam& param);
};

}  // namespace ZephSDK
