#pragma once
// One adapter as the client drives it: finds the operation of an API name in the adapter's class table
// (exact name, then with its first letter in upper case; then in up to five base classes), caches the
// outcome per name, and runs it with the call's parameter.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "shell/sdk/client/ZephPCAbsAdapter.h"

namespace ZephSDK {

class AdapterWrapper {
public:
    struct InvokeResult {
        bool isSupport = false;
        ZephText result;
    };
    struct MethodFindRet {
        const AdapterOp* method = nullptr;  // none: not served (a miss is cached too)
    };

    // Throws std::invalid_argument for a null adapter.
    explicit AdapterWrapper(std::shared_ptr<ZephPCAbsAdapter> adapter);

    void SetAdapter(std::shared_ptr<ZephPCAbsAdapter> adapter);
    std::string ToString() const;
    MethodFindRet FindMethod(std::string_view apiName);
    bool IsSupport(std::string_view apiName) { return !apiName.empty() && FindMethod(apiName).method != nullptr; }
    // The operation gets its own copy of the call's parameters, read as their text would read.
    InvokeResult Invoke(std::string_view apiName, const ZephParam& call);
    void SetInvoker(ZephInvoker* invoker);
    const std::shared_ptr<ZephPCAbsAdapter>& adapter() const { return _impl; }

private:
    std::shared_ptr<ZephPCAbsAdapter> _impl;
    const AdapterClass* _implType = nullptr;
    std::map<std::string, MethodFindRet, std::less<>> _methodCache;
};

}  // namespace ZephSDK
