// The WebAssembly build's preferences: each value is one item of the JavaScript host's storage
// ("PlayerPrefs:" + key -> {"t": type, "v": value}) below the data directory given to Open, written with the host's synchronous storage call, which
// replaces the host's storage file atomically, so a value survives the process dying right after the call.
// Before Open (or after Close) the values live in memory only and a warning is logged once, as natively.
#include "engine/app/PlayerPrefs.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/io/wasm/HostCalls.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

using Json = nlohmann::json;
enum class ValueType { Int = 0, Float = 1, String = 2 };
constexpr std::string_view kPrefix = "PlayerPrefs:";

struct State {
    bool persistent = false;
    bool warned = false;
    std::map<std::string, Json, std::less<>> memory;  // before Open
};

State& Shared() {
    static State state;
    return state;
}

std::optional<Json> HostSync(const char* api, const Json& args) {
    char* text = vorn_host_wx_sync(api, args.dump().c_str());
    Json out = Json::parse(text ? text : "", nullptr, false);
    std::free(text);
    if (!out.is_object() || !out.value("ok", false)) {
        Debug::LogError(std::string("PlayerPrefs ") + api + " failed: " +
                        (out.is_object() ? out.value("errMsg", std::string("no answer")) : std::string("no answer")));
        return std::nullopt;
    }
    return out.contains("value") ? out["value"] : Json();
}

std::string ItemKey(std::string_view key) { return std::string(kPrefix) + std::string(key); }

void Put(std::string_view key, ValueType type, Json value) {
    auto& s = Shared();
    Json item = {{"t", static_cast<int>(type)}, {"v", std::move(value)}};
    if (!s.persistent) {
        if (!s.warned) {
            Debug::LogWarning("PlayerPrefs used before Open: values are kept in memory only");
            s.warned = true;
        }
        s.memory[std::string(key)] = std::move(item);
        return;
    }
    (void)HostSync("setStorageSync", Json::array({ItemKey(key), item.dump()}));
}

std::optional<Json> Find(std::string_view key, std::optional<ValueType> type) {
    auto& s = Shared();
    Json item;
    if (!s.persistent) {
        const auto it = s.memory.find(key);
        if (it == s.memory.end()) return std::nullopt;
        item = it->second;
    } else {
        // The host answers "" for a missing item; a stored one is never empty.
        const auto text = HostSync("getStorageSync", Json::array({ItemKey(key)}));
        if (!text || !text->is_string() || text->get<std::string>().empty()) return std::nullopt;
        item = Json::parse(text->get<std::string>(), nullptr, false);
        if (!item.is_object() || !item.contains("t")) return std::nullopt;
    }
    if (type && item.value("t", -1) != static_cast<int>(*type)) return std::nullopt;
    return item.contains("v") ? item["v"] : Json();
}

std::vector<std::string> StoredKeys() {
    std::vector<std::string> keys;
    const auto info = HostSync("getStorageInfoSync", Json::array());
    if (!info || !info->is_object() || !info->contains("keys")) return keys;
    for (const auto& k : (*info)["keys"])
        if (k.is_string() && k.get<std::string>().starts_with(kPrefix)) keys.push_back(k.get<std::string>());
    return keys;
}

}  // namespace

bool PlayerPrefs::Open(const std::filesystem::path& directory) {
    // The host keeps its storage below the data directory it is given (the Player opens the preferences
    // before anything else has told the host where that is).
    vorn_host_configure(Json{{"dataDir", directory.string()}}.dump().c_str());
    Shared().persistent = HostSync("getStorageInfoSync", Json::array()).has_value();
    return Shared().persistent;
}

void PlayerPrefs::Close() { Shared().persistent = false; }
bool PlayerPrefs::IsOpen() { return Shared().persistent; }

void PlayerPrefs::SetInt(std::string_view key, int value) { Put(key, ValueType::Int, value); }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const auto v = Find(key, ValueType::Int);
    return v && v->is_number_integer() ? v->get<int>() : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    // JSON has no NaN: stored as null and read back as NaN.
    Put(key, ValueType::Float, std::isnan(value) ? Json() : Json(static_cast<double>(value)));
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const auto v = Find(key, ValueType::Float);
    if (!v) return defaultValue;
    if (v->is_null()) return std::numeric_limits<float>::quiet_NaN();
    return v->is_number() ? static_cast<float>(v->get<double>()) : defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Put(key, ValueType::String, std::string(value));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const auto v = Find(key, ValueType::String);
    return v && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) { return Find(key, std::nullopt).has_value(); }

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& s = Shared();
    if (!s.persistent) {
        s.memory.erase(std::string(key));
        return;
    }
    (void)HostSync("removeStorageSync", Json::array({ItemKey(key)}));
}

void PlayerPrefs::DeleteAll() {
    auto& s = Shared();
    if (!s.persistent) {
        s.memory.clear();
        return;
    }
    for (const auto& k : StoredKeys()) (void)HostSync("removeStorageSync", Json::array({k}));
}

void PlayerPrefs::Save() {}  // every Set is already written through

}  // namespace engine
