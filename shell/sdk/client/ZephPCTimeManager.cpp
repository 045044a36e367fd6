/*
 * Keeps two readings on top of the device's wall clock: the time since RecordOpenTime, and the
 * server's time as a stored offset. LoadServerTime sends a signed query, passes the serverTime of
 * the reply to SetServerTime and answers 1 whether or not a time was found, so hasServerTime is
 * what tells the difference. Until an offset is set, server time equals device time.
 */
#include "shell/sdk/client/ZephPCTimeManager.h"

#include <fmt/format.h>

#include "engine/core/Settings.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephInnerKey.h"
#include "shell/sdk/client/ZephPCConfigUrl.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephPCUtil.h"
#include "shell/sdk/client/ZephSampleNet.h"

namespace ZephSDK {

ZephPCTimeManager& ZephPCTimeManager::Instance() {
    static ZephPCTimeManager _instance;
    return _instance;
}

// Assigns a fresh object over the old one, so references to the instance stay valid and the
// constructor starts the online clock again.
void ZephPCTimeManager::ResetState() { Instance() = ZephPCTimeManager(); }

// Forgets the server offset as well, so the next LoadServerTime asks again.
void ZephPCTimeManager::RecordOpenTime() {
    _hasGetServerTime = false;
    _deltaServerTimeMs = 0;
    _openTimeMs = ZephPCUtil::GetMilliseconds();
}

std::int64_t ZephPCTimeManager::GetOnlineTimeMs() const { return ZephPCUtil::GetMilliseconds() - _openTimeMs; }

std::string ZephPCTimeManager::OnlineTimeText(std::int64_t ms) {
    const double m = static_cast<double>(ms);
    // The limit is strict: exactly 10 hours (36000000 ms) is not above 10 and reads "600.00min".
    if (m / 86400000 > 10) return fmt::format("{:.2f}day", m / 86400000);
    if (m / 3600000 > 10) return fmt::format("{:.2f}hour", m / 3600000);
    if (m / 60000 > 10) return fmt::format("{:.2f}min", m / 60000);
    return fmt::format("{:.2f}s", m / 1000);
}

std::string ZephPCTimeManager::GetOnlineTimeStr() const { return OnlineTimeText(GetOnlineTimeMs()); }

void ZephPCTimeManager::SetServerTime(const ZephText& serverTimeStr) {
    // Ten digits are taken as seconds and thirteen as milliseconds; any other text is ignored and
    // leaves an earlier offset standing.
    if (!serverTimeStr || (serverTimeStr->size() != 10 && serverTimeStr->size() != 13)) return;
    std::int64_t value = 0;
    for (char c : *serverTimeStr) {
        if (c < '0' || c > '9') return;
        value = value * 10 + (c - '0');
    }
    if (serverTimeStr->size() == 10) value *= 1000;
    // For example "1700000000" becomes 1700000000000, and with the device at 1699999999400 the
    // offset is 600.
    _deltaServerTimeMs = value - ZephPCUtil::GetMilliseconds();
    _hasGetServerTime = true;
}

std::int64_t ZephPCTimeManager::GetServerMilliseconds() const { return ZephPCUtil::GetMilliseconds() + _deltaServerTimeMs; }

void ZephPCTimeManager::LoadServerTime(ZephBack back) {
    auto answer = [back](std::int32_t code, const ZephText& msg) {
        if (back) back(code, msg, std::nullopt);
    };
    const std::string initInfoUrl = ZephGlobalData::Text(ZephInnerKey::KEY_initInfoUrl);
    // The switch cancels the request only while no address of its own is configured; the caller
    // still gets code 1.
    if (ZephGlobalData::Get("__d_zeph_request__", false) && initInfoUrl.empty()) {
        ZephPCLog::Log("cancel get server time, by config cancel");
        answer(1, std::string("cfg cancel"));
        return;
    }
    if (_hasGetServerTime) {
        answer(1, std::string());
        return;
    }
    // Read once, because the same text goes into both "time" and the digest; two readings could
    // fall in different seconds and no longer match.
    const std::string s = std::to_string(ZephPCUtil::GetSeconds());
    auto query = std::make_shared<ZephParam>();
    query->put("time", s);
    // The init service's signing secret is a setting, never logged.
    query->put("flag", ZephPCUtil::MD5(s + engine::Settings::Current().GetString("sdk.init_info_secret")));
    // Each pair is the query name and then the global key, which differ for did (deviceId) and
    // osid (osId).
    for (const auto& [q, g] : {std::pair{"zephgid", "zephgid"}, {"zephpid", "zephpid"}, {"did", "deviceId"}, {"os", "os"},
                               {"osid", "osId"}, {"deviceType", "deviceType"}, {"rid", "rid"}, {"uid", "uid"}})
        ZephGlobalData::FillFromGlobal(query.get(), q, g);
    const std::string url = initInfoUrl.empty() ? ZephPCConfigUrl::Urls().ZEPH_INIT_URL : initInfoUrl;
    ZephPCNetWrapper::Get(url, query, [answer](std::int32_t, const std::string&, const std::string& text) {
        const ZephParam body{ZephText(text)};
        Instance().SetServerTime(body.get(std::string_view("serverTime")));
        answer(1, std::string());
    });
}

}  // namespace ZephSDK
