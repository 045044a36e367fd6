/*
 * Holds one configuration answer and shares it among callers. GetCfg replays the kept answer,
 * queues behind a running request, or starts one through LoadCfg. Each outcome ends in Finish,
 * which stores the result, moves _loadState and answers the queue. The state alone picks the path,
 * so 0 and -10 both lead to a new request.
 */
#include "shell/sdk/client/ZephCfgManager.h"

#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephInnerKey.h"
#include "shell/sdk/client/ZephPCConfigUrl.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephSampleNet.h"
#include "shell/sdk/core/JSONTree.h"

namespace ZephSDK {

ZephCfgManager& ZephCfgManager::Instance() {
    static ZephCfgManager _instance;
    return _instance;
}

void ZephCfgManager::GetCfg(ZephBack back) {
    if (_loadState == 1) {
        if (back) _backs.push_back(std::move(back));
        return;
    }
    if (_loadState == 2) {
        if (back) back(_cfgCode, _cfgMsg, _cfgStr);
        return;
    }
    LoadCfg(std::move(back));
}

// The result and the state are written before any callback runs, so a callback that calls GetCfg
// again sees the outcome: a replay in state 2, a new request in state -10.
void ZephCfgManager::Finish(std::int32_t code, const std::string& msg, const std::string& cfg, int state, ZephBack back) {
    _cfgStr = cfg;
    _cfgData = ZephParam(ZephText(cfg));
    _cfgMsg = msg;
    _cfgCode = code;
    _loadState = state;
    // Callers are answered from a copy: one may ask again from its callback.
    std::vector<ZephBack> waiting;
    waiting.swap(_backs);
    if (back) back(code, msg, cfg);
    for (auto& b : waiting)
        if (b) b(code, msg, cfg);
}

void ZephCfgManager::LoadCfg(ZephBack back) {
    const std::string cfgUrl = ZephGlobalData::Text(ZephInnerKey::KEY_zephcfgUrl);
    // Cancelling takes both the switch and an empty address. It ends in state 2 with code 1 and
    // "{}", so later callers get that same answer without a request.
    if (ZephGlobalData::Get("__d_zeph_request__", false) && cfgUrl.empty()) {
        ZephPCLog::Log("cancel get zephcfg, by config cancel");
        Finish(1, "cfg cancel", "{}", 2, std::move(back));
        return;
    }
    auto query = std::make_shared<ZephParam>();
    for (const auto& [q, g] :
         {std::pair{"client_id", "zephgid"}, {"zephpid", "zephpid"}, {"app_version", "appVersion"},
          {"sdk_version", "sdkVersion"}, {"did", "deviceId"}, {"dev", "deviceName"}, {"screen", "screen"},
          {"mno", "operatorName"}, {"nm", "networkName"}, {"cid", "cid"}, {"aid", "aid"}, {"oid", "oid"}, {"os", "os"},
          {"osid", "osId"}, {"deviceType", "deviceType"}, {"rid", "rid"}, {"uid", "uid"}})
        ZephGlobalData::FillFromGlobal(query.get(), q, g);
    _loadState = 1;
    // The caller that starts the load goes to the front and is answered first. The request's
    // callback therefore passes nullptr to Finish, as this one is already in the queue.
    if (back) _backs.insert(_backs.begin(), std::move(back));
    const std::string url = cfgUrl.empty() ? ZephPCConfigUrl::Urls().ZEPH_ZEPHCFG_URL : cfgUrl;
    ZephPCNetWrapper::Get(url, query, [this](std::int32_t code, const std::string& msg, const std::string& text) {
        // An empty array counts as an empty object, so it passes the check below and is kept as a
        // loaded configuration.
        std::string body = text == "[]" ? "{}" : text;
        if (code == 1 && !JSONTree::Parse(body).root().IsObject()) {
            // A body that is not a JSON object is no configuration: the load failed and the next GetCfg tries
            // again, rather than keeping garbage as the configuration for the rest of the process.
            ZephPCLog::Error("zephcfg answer is not a JSON object (" + std::to_string(body.size()) + " bytes)");
            Finish(-1, "cfg malformed", "{}", -10, nullptr);
            return;
        }
        Finish(code, msg, code == 1 ? body : std::string("{}"), code == 1 ? 2 : -10, nullptr);
    });
}

}  // namespace ZephSDK
