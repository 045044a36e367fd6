#pragma once
// Makes the client count the life-cycle APIs as supported ("init", "afterInitFinish",
// "setCallbackInitState", "release"), so they never get the "not support api" answer; answers nothing.
#include <memory>

#include "shell/sdk/client/ZephPCAbsAdapter.h"

namespace ZephSDK {

class InnerAdapterBase : public ZephPCAbsAdapter {
public:
    static std::shared_ptr<InnerAdapterBase> Create() { return std::make_shared<InnerAdapterBase>(); }
    static const AdapterClass& Class();
    const AdapterClass& adapterClass() const override { return Class(); }

    void init(ZephParam&) {}
    void afterInitFinish(ZephParam&) {}
    void setCallbackInitState(ZephParam&) {}
    void release(ZephParam&) {}
};

// Holds the client's place for life-cycle operations; serves nothing.
class InnerAdapterCircleLife : public ZephPCAbsAdapter {
public:
    static std::shared_ptr<InnerAdapterCircleLife> Create() { return std::make_shared<InnerAdapterCircleLife>(); }
    static const AdapterClass& Class();
    const AdapterClass& adapterClass() const override { return Class(); }
};

}  // namespace ZephSDK
