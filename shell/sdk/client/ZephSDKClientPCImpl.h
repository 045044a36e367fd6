#pragma once
// The publisher SDK's client on the mini-game host: serves every API call by offering it to the wrapped
// adapters (each that publishes the API runs it and answers through DoCallback), keeps the init answer
// for later askers, and answers APIs no adapter serves with -2 "not support api: ".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/sdk/client/AdapterWrapper.h"
#include "shell/sdk/client/InitChecker.h"
#include "shell/sdk/core/ZephBack.h"
#include "shell/sdk/core/ZephClient.h"

namespace ZephSDK {

class ZephSDKClientPCImpl : public ZephClient {
public:
    ZephSDKClientPCImpl();

    // Registers an adapter for the process (served once "init" is invoked); duplicates are refused.
    static void Add(std::shared_ptr<ZephPCAbsAdapter> adapter);
    static const std::vector<std::shared_ptr<ZephPCAbsAdapter>>& AdapterList();
    static InitChecker& initChecker();
    // Forgets the registered adapters and the init answer (a fresh process, for tests).
    static void ResetState();

    void AddAdapters() {}
    void AddAdapter(std::shared_ptr<ZephPCAbsAdapter> adapter);
    void AddAdapter(std::unique_ptr<AdapterWrapper> wrapper);
    void setInvokerReal(ZephInvoker* invoker);

    void DoBeforeInvokeInit(const ZephParam& param);
    void DoAfterInvokeInit(const ZephParam&) {}
    static void DoAfterInitFinish();
    static ZephBack GetInitBackWrapper(ZephBack back);

    // The parameters' text is read once; every adapter gets its own copy of what it says.
    ZephText invoke(std::string_view apiName, const ZephText& jsonStr) override;
    // In the process the parameters are not written out: the adapters read copies of them made as reading
    // their text would make them (ZephParsedCopy).
    ZephText invokeWithParam(std::string_view apiName, const ZephParam& param) override;
    ZephText InvokeReal(std::string_view apiName, const ZephParam& call);
    void DoCallback(const ZephParam& call, std::int32_t code, const ZephText& msg, const ZephEntity* data);
    bool isSupport(std::string_view apiName) override;
    bool setCallbackDefault(std::string_view, std::string_view) override { return false; }

    // {"code", "msg" (when not null), "data" (when not null), "_id_" and "_keep_" copied from the call}.
    static std::string ResultToJsonStr(const ZephParam* param, std::int32_t code, const ZephText& msg,
                                       const ZephEntity* data);
    // Hands the answer of the call `call` to the dispatcher as parts where they read the same as the result
    // JSON would (no text but the data's, written once), else as that JSON.
    static void Answer(ZephInvoker& invoker, const ZephParam& call, std::int32_t code, const ZephText& msg,
                       const ZephEntity* data);

    std::size_t WrappedCount() const { return _implList.size(); }

private:
    bool Wraps(const ZephPCAbsAdapter* adapter) const;

    std::vector<std::unique_ptr<AdapterWrapper>> _implList;
    ZephInvoker* _invoker = nullptr;
};

}  // namespace ZephSDK
