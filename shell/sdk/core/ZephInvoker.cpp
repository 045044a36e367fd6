/*
 * Pairs each outgoing call with the answer that arrives later. A call that has a callback is
 * stored in _backs under a new id, and the id travels to the client inside the parameters. The
 * answer brings the id back, and onCallbackParts uses it to find the entry, drop it unless it is
 * to be kept, and run the callback. Result JSON enters through onCallbackDefault, which takes it
 * apart and joins the same path.
 */
#include "shell/sdk/core/ZephInvoker.h"

#include <chrono>
#include <ctime>
#include <vector>

#include "shell/sdk/core/ZephResult.h"

namespace ZephSDK {
namespace {

// Ticks between 0001-01-01 and 1970-01-01.
constexpr std::int64_t kEpochTicks = 621355968000000000LL;

// Adds the zone offset and the epoch shift to UTC ticks; at one hour ahead, tm_gmtoff is 3600 and
// adds 36000000000 ticks.
std::int64_t LocalTicksNow() {
    auto now = std::chrono::system_clock::now();
    auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
                     now.time_since_epoch())
                     .count();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    return ticks + static_cast<std::int64_t>(local.tm_gmtoff) * 10000000LL + kEpochTicks;
}

bool StartsWithSetCallback(std::string_view api) {
    constexpr std::string_view prefix = "setcallback";
    return api.size() >= prefix.size() && CaseFold::Equals(api.substr(0, prefix.size()), prefix);
}

}  // namespace

ZephInvoker::ZephInvoker(std::unique_ptr<ZephClient> client)
    : _client(std::move(client)),
      _random(static_cast<std::mt19937::result_type>(std::chrono::steady_clock::now().time_since_epoch().count())) {
    // The receiver keeps a plain pointer to this invoker, which owns it. Members die in reverse
    // order, so _backs is gone before the client's destructor runs, and that destructor must not
    // deliver answers.
    if (auto* receiver = dynamic_cast<ZephInvokerReceiver*>(_client.get())) receiver->setInvoker(this);
}

bool ZephInvoker::isSupport(std::string_view apiName) {
    if (apiName.empty() || !_client) return false;
    return _client->isSupport(apiName);
}

ZephText ZephInvoker::invoke(std::string_view apiName, ZephParam* param, ZephBack callback) {
    if (ObserveOnInvoke) ObserveOnInvoke(apiName, param);
    if (apiName.empty()) return std::nullopt;
    // Gives the id somewhere to be written when the caller passed null; it lives only until this
    // call returns.
    ZephParam empty;
    if (param == nullptr) param = &empty;
    if (callback) {
        // A persistent callback registered again replaces the old one.
        if (StartsWithSetCallback(apiName) || param->get<bool>(ZephParam::KEY_KEEP, false)) {
            // Ids are gathered first because erasing inside the range loop would invalidate its
            // iterator.
            std::vector<std::string> stale;
            for (const auto& [id, item] : _backs)
                if (CaseFold::Equals(item.ApiName, apiName)) stale.push_back(id);
            for (const auto& id : stale) _backs.erase(id);
        }
        std::string id = CreateCallbackId();
        // Stored before the client is called, so an answer given during invokeWithParam already
        // finds its callback.
        _backs[id] = InvokeItem{std::string(apiName), std::move(callback)};
        param->put(ZephParam::KEY_ID, id);
    }
    if (!_client) return std::nullopt;
    return _client->invokeWithParam(apiName, *param);
}

bool ZephInvoker::setCallbackDefault(std::string_view callbackFuncName, std::string_view callbackObjectName) {
    if (callbackFuncName.empty() || callbackObjectName.empty() || !_client) return false;
    return _client->setCallbackDefault(callbackFuncName, callbackObjectName);
}

void ZephInvoker::onCallbackDefault(const ZephText& jsonStr) {
    if (!jsonStr || jsonStr->empty()) return;
    ZephResult result(jsonStr);
    onCallbackParts(result.get(ZephParam::KEY_ID), result.get(ZephParam::KEY_KEEP), result.code, result.msg,
                    result.data ? ZephText(result.data->toJson()) : std::nullopt, result.get(ZephParam::KEY_API));
}

void ZephInvoker::onCallbackParts(const ZephText& id, const ZephText& keep, std::int32_t code, const ZephText& msg,
                                  const ZephText& data, const ZephText& apiName) {
    if (!id) return;
    ZephBack callback;
    // Copied out because the erase below destroys the stored one, and because the running callback
    // may itself add or remove entries. An absent keep reads as "", so the entry is dropped after
    // one answer.
    if (auto it = _backs.find(*id); it != _backs.end()) callback = it->second.Callback;
    if (!CaseFold::Equals(keep.value_or(""), "true")) _backs.erase(*id);
    if (!callback) return;
    if (ObserveOnCallback) ObserveOnCallback(apiName, code, msg, data);
    callback(code, msg, data);
}

void ZephInvoker::RemoveBack(const std::string& id) { _backs.erase(id); }

std::string ZephInvoker::CreateCallbackId() {
    std::uniform_int_distribution<int> dist(1000000, 1999999);
    return std::to_string(LocalTicksNow()) + "_" + std::to_string(dist(_random));
}

}  // namespace ZephSDK
