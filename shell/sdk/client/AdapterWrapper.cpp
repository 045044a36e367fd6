/*
 * Turns an API name into a call on the wrapped adapter. Invoke asks FindMethod for the operation,
 * which searches the class tables once per name and then answers from the cache, and runs it on a
 * copy of the parameters.
 */
#include "shell/sdk/client/AdapterWrapper.h"

#include <stdexcept>

#include "shell/sdk/core/ZephParsedCopy.h"

namespace ZephSDK {
namespace {
constexpr int kBaseLevels = 5;
}  // namespace

AdapterWrapper::AdapterWrapper(std::shared_ptr<ZephPCAbsAdapter> adapter) { SetAdapter(std::move(adapter)); }

void AdapterWrapper::SetAdapter(std::shared_ptr<ZephPCAbsAdapter> adapter) {
    if (!adapter) throw std::invalid_argument("adapter is null");
    _impl = std::move(adapter);
    _implType = &_impl->adapterClass();
    // Cached operations cast the adapter to the class they were found in, so those of the previous
    // adapter must not survive the change.
    _methodCache.clear();
}

std::string AdapterWrapper::ToString() const {
    return "AdapterWrapper -> " + (_implType ? _implType->fullName() : std::string("null"));
}

AdapterWrapper::MethodFindRet AdapterWrapper::FindMethod(std::string_view apiName) {
    if (apiName.empty() || _implType == nullptr) return {};
    if (auto it = _methodCache.find(apiName); it != _methodCache.end()) return it->second;
    std::string capitalised(apiName);
    if (capitalised[0] >= 'a' && capitalised[0] <= 'z') capitalised[0] = static_cast<char>(capitalised[0] - 'a' + 'A');
    MethodFindRet found;
    const AdapterClass* cls = _implType;
    // Level 0 is the adapter's own class, so at most six tables are read. Both spellings are tried
    // on a class before its base: for "init", a derived "Init" is chosen over a base "init".
    for (int level = 0; cls != nullptr && level <= kBaseLevels && !found.method; ++level, cls = cls->base()) {
        found.method = cls->Own(apiName);
        if (!found.method) found.method = cls->Own(capitalised);
    }
    // The key is the name as asked, so "init" and "Init" get separate entries.
    _methodCache.emplace(std::string(apiName), found);
    return found;
}

AdapterWrapper::InvokeResult AdapterWrapper::Invoke(std::string_view apiName, const ZephParam& call) {
    InvokeResult r;
    if (apiName.empty()) return r;
    const AdapterOp* op = FindMethod(apiName).method;
    if (op == nullptr) return r;
    // Support is reported apart from the result, because an operation that returns nothing leaves
    // the result null as well.
    r.isSupport = true;
    ZephParam param = ZephParsedCopy::Make(call);
    r.result = op->call(*_impl, param);
    return r;
}

void AdapterWrapper::SetInvoker(ZephInvoker* invoker) { _impl->SetInvoker(invoker); }

}  // namespace ZephSDK
