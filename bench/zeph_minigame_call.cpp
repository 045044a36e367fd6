// One SDK call through the mini-game client: ZephInvoker.invoke -> ZephSDKClientPCImpl -> the adapter found
// by name -> DoCallback -> the dispatcher matches the answer -> the callback, with an adapter that answers
// at once. Baseline in the same run: the adapter's work called directly in C++ plus one JSON parse and
// dump of the same payload (what a call costs without the dispatcher and the client).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/RatioReporter.h"
#include "shell/sdk/client/ZephPCAbsAdapter.h"
#include "shell/sdk/client/ZephSDKClientPCImpl.h"
#include "shell/sdk/core/ZephInvoker.h"

namespace {

using ZephSDK::ZephParam;

// The adapter's own work: the answer's data from the call's parameter.
ZephParam EchoWork(const ZephParam& p) {
    ZephParam data;
    data.put("uid", p.get("uid"));
    data.put("serverId", p.get("serverId"));
    data.put("state", std::string("ok"));
    return data;
}

class EchoAdapter : public ZephSDK::ZephPCAbsAdapter {
public:
    static const ZephSDK::AdapterClass& Class() {
        static const ZephSDK::AdapterClass c("ZephSDK.BenchEchoAdapter", &ZephPCAbsAdapter::Class(), {ZEPH_API(EchoAdapter, echo)});
        return c;
    }
    const ZephSDK::AdapterClass& adapterClass() const override { return Class(); }
    void echo(ZephParam& p) {
        const ZephParam data = EchoWork(p);
        DoCallback(p, 1, std::string("ok"), &data);
    }
};

class Client : public ZephSDK::ZephSDKClientPCImpl, public ZephSDK::ZephInvokerReceiver {
public:
    void setInvoker(ZephSDK::ZephInvoker* invoker) override { setInvokerReal(invoker); }
};

ZephParam Payload() {
    ZephParam p;
    p.put("uid", std::string("100012345"));
    p.put("serverId", std::string("s1001"));
    p.put("roleName", std::string("玩家一号"));
    p.put("roleLevel", std::string("42"));
    return p;
}

void BM_ClientRoundTrip(benchmark::State& state) {
    ZephSDK::ZephInvoker invoker(std::make_unique<Client>());
    auto* client = static_cast<Client*>(invoker.client());
    client->AddAdapter(std::make_shared<EchoAdapter>());
    const ZephParam payload = Payload();
    int answers = 0;
    for (auto _ : state) {
        ZephParam p = payload;
        invoker.invoke("echo", &p, [&answers](std::int32_t code, const ZephSDK::ZephText&, const ZephSDK::ZephText& data) {
            answers += code;
            benchmark::DoNotOptimize(data);
        });
    }
    if (answers != static_cast<int>(state.iterations())) state.SkipWithError("an answer went missing");
}

void BM_DirectCallPlusJson(benchmark::State& state) {
    const ZephParam payload = Payload();
    const std::string text = payload.toJson();
    for (auto _ : state) {
        ZephParam p = payload;
        const ZephParam data = EchoWork(p);
        // One parse and one dump of the same payload (the call's parameter as JSON text).
        auto j = nlohmann::ordered_json::parse(text);
        std::string out = j.dump();
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK(BM_ClientRoundTrip);
BENCHMARK(BM_DirectCallPlusJson);

}  // namespace

int main(int argc, char** argv) {
    return vorn::bench::RunWithRatios(argc, argv, {{"BM_ClientRoundTrip", "BM_DirectCallPlusJson"}});
}
