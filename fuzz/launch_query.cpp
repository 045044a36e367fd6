// Launch queries come from links and ads. Whatever they hold, reading them must not fail, a query that
// carries attribution gives values only when its signature holds, and the query survives its trip
// through the launch record's JSON.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/bridge/MiniGameHost.h"
#include "engine/text/Utf8.h"
#include "shell/sdk/facade/wechat/ChannelHelper.h"
#include "shell/sdk/facade/wechat/ChannelQuery.h"

namespace {

void CheckAttribution(const ZephSDK::ZephParam& query, std::string_view osId) {
    const ZephSDK::ChannelAttribution a = ZephSDK::ChannelQuery::Read(query, "toutiao", osId);
    if (!a.accepted() && !a.globals.empty()) __builtin_trap();
    if (!a.globals.empty() && !a.signatureOk) __builtin_trap();
    for (const auto& [k, v] : a.globals)
        if (k.empty() || v.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view osId = (data[0] & 1) != 0 ? "1" : "2";
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    // As a stored record's query JSON (storage can be damaged).
    ZephSDK::ZephParam record;
    record.put("queryRaw", std::string(input));
    CheckAttribution(ZephSDK::ChannelQuery::QueryOf(record), osId);

    // As the host's query map: "&"-separated pairs split at the first "=".
    engine::HostLaunchOptions launch;
    std::string_view rest = input;
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        const auto eq = pair.find('=');
        launch.query[std::string(pair.substr(0, eq))] = eq == std::string_view::npos ? "" : std::string(pair.substr(eq + 1));
    }
    const ZephSDK::ZephParam options = ZephSDK::ChannelHelper::LaunchOptionsRecord(launch, "launch");
    const ZephSDK::ZephParam back = ZephSDK::ChannelQuery::QueryOf(options);
    // Keys compare ignoring case, so case twins fold into one; nothing else may be lost or made up.
    if (back.getDictionary().size() > launch.query.size()) __builtin_trap();
    for (const auto& [k, v] : launch.query) {
        const ZephSDK::ZephText got = back.get(engine::utf8::ToValid(k));
        if (!got) __builtin_trap();
    }
    CheckAttribution(back, osId);
    return 0;
}
