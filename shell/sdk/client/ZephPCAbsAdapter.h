#pragma once
// Base of every adapter of the mini-game client. An adapter serves an API by publishing an operation of
// that name in its class's table (AdapterClass, ZEPH_API); it answers through DoCallback, at once or later.
// Adapters are SDK objects (entities), so init parameters can carry them ("adapterObjects").
#include <cstdint>
#include <memory>
#include <string>

#include "shell/sdk/client/AdapterClass.h"
#include "shell/sdk/core/ZephEntity.h"
#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephInvoker;

class ZephPCAbsAdapter : public ZephEntity {
public:
    ~ZephPCAbsAdapter() override = default;

    static const AdapterClass& Class();
    virtual const AdapterClass& adapterClass() const { return Class(); }
    std::string ToString() const override { return adapterClass().fullName(); }

    void SetInvoker(ZephInvoker* invoker) { _invoker = invoker; }
    ZephInvoker* invoker() const { return _invoker; }

    // Answers the call whose parameter is `param` (its "_id_" and "_keep_" travel back).
    void DoCallback(const ZephParam& param, std::int32_t code, const ZephText& msg, const ZephEntity* data);
    void OnCallbackDefault(const std::string& jsonStr);
    static bool IsEmpty(const ZephText& str) { return !str || str->empty(); }

protected:
    ZephInvoker* _invoker = nullptr;
};

}  // namespace ZephSDK
