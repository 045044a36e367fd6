/*
 * Turns JSON text into the table of answers that the host looks up by API name and by activity
 * method. LoadText lays the document over a copy of the present scenario and puts the copy in
 * place only after every entry has passed, so a refused text changes nothing. ReadApi and
 * ReadReply overwrite just the keys an entry names; the others keep their value from the defaults
 * or an earlier load.
 */
#include "hosts/android/AndroidScenario.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vorn::hosts {
namespace {

using Json = nlohmann::ordered_json;

// JSON null clears the value, text is taken without its quotes, and the rest becomes JSON text:
// "ok" gives ok, and {"a":1} stays {"a":1}.
std::optional<std::string> TextOrJson(const Json& j) {
    if (j.is_null()) return std::nullopt;
    if (j.is_string()) return j.get<std::string>();
    return j.dump();
}

// An absent key is a success and leaves out untouched, which is what lets an entry change one
// number and keep the others.
bool ReadInt(const Json& entry, const char* key, int lo, int hi, int& out, std::string& error) {
    auto it = entry.find(key);
    if (it == entry.end()) return true;
    // Compared as long long, so 3000000000 is seen to exceed INT32_MAX before it is narrowed to
    // int. A value such as 1.0 is refused because JSON reads it as a float.
    if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi) {
        error = std::string("\"") + key + "\" must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    out = it->get<int>();
    return true;
}

// May leave a half changed on failure; LoadText allows for that by passing an entry of its copy.
bool ReadApi(const Json& entry, ApiAnswer& a, std::string& error) {
    if (!entry.is_object()) {
        error = "an API entry must be an object";
        return false;
    }
    if (!ReadInt(entry, "code", INT32_MIN, INT32_MAX, a.code, error)) return false;
    if (!ReadInt(entry, "delay", 0, AndroidScenario::kMaxDelay, a.delay, error)) return false;
    if (!ReadInt(entry, "repeat", 0, AndroidScenario::kMaxRepeat, a.repeat, error)) return false;
    if (auto it = entry.find("msg"); it != entry.end()) a.msg = TextOrJson(*it);
    // Unlike msg, text keeps its quotes here, because the host's Answer parses data again as JSON.
    if (auto it = entry.find("data"); it != entry.end()) a.data = it->is_null() ? std::nullopt : std::optional(it->dump());
    if (auto it = entry.find("result"); it != entry.end()) a.result = TextOrJson(*it);
    if (auto it = entry.find("throw"); it != entry.end()) a.throwText = TextOrJson(*it);
    if (auto it = entry.find("keep"); it != entry.end()) {
        // Null hands the choice back to the caller's "_keep_".
        if (it->is_null()) a.keep.reset();
        else if (it->is_boolean()) a.keep = it->get<bool>();
        else return error = "\"keep\" must be true, false or null", false;
    }
    if (auto it = entry.find("support"); it != entry.end()) {
        // The assignment binds tighter than the comma, so error is set first and false is what
        // gets returned.
        if (!it->is_boolean()) return error = "\"support\" must be true or false", false;
        a.support = it->get<bool>();
    }
    if (auto it = entry.find("notify"); it != entry.end()) {
        if (!it->is_string()) return error = "\"notify\" must be an API name", false;
        a.notify = it->get<std::string>();
    }
    return true;
}

bool ReadReply(const Json& entry, ActivityReply& r, std::string& error) {
    if (!entry.is_object()) {
        error = "an activity entry must be an object";
        return false;
    }
    if (!ReadInt(entry, "delay", 0, AndroidScenario::kMaxDelay, r.delay, error)) return false;
    if (auto it = entry.find("reply"); it != entry.end()) r.reply = TextOrJson(*it);
    if (auto it = entry.find("throw"); it != entry.end()) r.throwText = TextOrJson(*it);
    return true;
}

// The starting point for listed APIs, with code 1 and support on; entries that should send no
// message set repeat to 0 afterwards.
ApiAnswer Succeeds(std::string msg, int delay) {
    ApiAnswer a;
    a.code = 1;
    a.msg = std::move(msg);
    a.delay = delay;
    a.support = true;
    return a;
}

}  // namespace

AndroidScenario AndroidScenario::Defaults() {
    AndroidScenario s;
    s.fallback_ = ApiAnswer{};
    ApiAnswer init = Succeeds("init success", 2);
    init.keep = true;
    s.apis_["setCallbackInitState"] = init;
    s.apis_["checkUpdate"] = Succeeds("no update", 2);
    s.apis_["release"] = Succeeds("release", 1);
    ApiAnswer loginState = Succeeds("", 1);
    // Registering gets no answer of its own; the message comes when login runs and notifies this
    // API.
    loginState.repeat = 0;
    loginState.keep = true;
    s.apis_["setCallbackLoginState"] = loginState;
    ApiAnswer login = Succeeds("login success", 3);
    login.data = R"({"uid":"10001","name":"vorn_player","token":"5f4dcc3b5aa765d61d8327deb882cf99","zephpid":"100","zephgid":"1001","ext":""})";
    login.notify = "setCallbackLoginState";
    s.apis_["login"] = login;
    ApiAnswer platform = Succeeds("", 0);
    platform.repeat = 0;
    platform.result = R"({"zephgid":"1001","zephpid":"100","zephpidraw":"100","zephptag":"android","zephptagraw":"android","channelZeph":"vorn","channelSY":"vorn"})";
    s.apis_["getPlatformInfo"] = platform;
    // Copied to take over repeat 0 as well: both answer through the direct return value and send
    // no message.
    ApiAnswer device = platform;
    device.result = R"({"deviceId":"vorn-device-0001","deviceName":"vorn-desktop","deviceType":"desktop","appVersion":"1.0.000","sdkVersion":"3.1.7.5","osVersion":"Linux","networkName":"wifi","operatorName":"none","packageName":"com.korb.vorn"})";
    s.apis_["getDeviceInfo"] = device;
    // Supported but silent: an invoke of these is recorded and sends nothing back.
    for (const char* quiet : {"toast", "logLoginFinish", "logSelectServer", "logCreateRole", "logEnterGame", "logRoleLevel",
                              "tlogSetDebug"}) {
        ApiAnswer a = Succeeds("", 1);
        a.repeat = 0;
        s.apis_[quiet] = a;
    }
    s.apis_["tlog"] = Succeeds("ok", 1);
    return s;
}

bool AndroidScenario::LoadText(std::string_view text, std::string& error) {
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the scenario is not a JSON object";
        return false;
    }
    // Loads add up: a second text changes only the entries it names.
    AndroidScenario merged = *this;
    if (auto it = doc.find("apis"); it != doc.end()) {
        if (!it->is_object()) return error = "\"apis\" must be an object", false;
        for (const auto& [name, entry] : it->items()) {
            // try_emplace leaves an existing entry alone, so {"apis":{"login":{"delay":9}}} moves
            // login's delay from 3 to 9 and keeps its data and notify. A new name starts as a
            // success with delay 1, and "*" edits the fallback.
            ApiAnswer& a = name == "*" ? merged.fallback_ : merged.apis_.try_emplace(name, Succeeds("", 1)).first->second;
            // Puts the place before the inner message, as in: apis.login: "keep" must be true,
            // false or null.
            if (!ReadApi(entry, a, error)) return error = "apis." + name + ": " + error, false;
        }
    }
    if (auto it = doc.find("activity"); it != doc.end()) {
        if (!it->is_object()) return error = "\"activity\" must be an object", false;
        // The lookup creates the entry, so even an empty {} makes Reply return a non-null pointer
        // for that method.
        for (const auto& [name, entry] : it->items())
            if (!ReadReply(entry, merged.activity_[name], error)) return error = "activity." + name + ": " + error, false;
    }
    *this = std::move(merged);
    return true;
}

// An empty file opens but is then refused by LoadText, since it holds no JSON object.
bool AndroidScenario::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return LoadText(buf.str(), error);
}

// The reference points into this scenario, so use it before the next load replaces the table; the
// host does so under its lock.
const ApiAnswer& AndroidScenario::For(std::string_view api) const {
    auto it = apis_.find(api);
    return it == apis_.end() ? fallback_ : it->second;
}

// Activity methods have no fallback: an entry named "*" matches only a method of that name.
const ActivityReply* AndroidScenario::Reply(std::string_view method) const {
    auto it = activity_.find(method);
    return it == activity_.end() ? nullptr : &it->second;
}

}  // namespace vorn::hosts
