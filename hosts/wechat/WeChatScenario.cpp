/*
 * Loads a JSON script of host behaviour: how each operation answers, system and launch values, and
 * events tied to frames. LoadText checks a document section by section and layers it over what is
 * already loaded, so several texts add up. For then picks the answer for an operation, or the
 * shared fallback when it has none of its own.
 */
#include "hosts/wechat/WeChatScenario.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace vorn::hosts {
namespace {

const std::set<std::string, std::less<>> kEventKinds = {"hide", "show", "network", "touch",
                                                        "keyboard_input", "keyboard_confirm", "share_menu"};

// Overwrites just the fields named in the JSON; the others keep what out already held. A false
// return can leave out half changed, so the caller passes a target it can throw away.
bool ReadAnswer(const std::string& api, const WxJson& in, WxAnswer& out, std::string& error) {
    if (!in.is_object()) {
        error = "answer of " + api + " must be an object";
        return false;
    }
    for (const auto& [field, v] : in.items()) {
        if (field == "delay") {
            // The range is tested as long long before the narrowing to int, so a huge number is
            // compared at full width. A value such as 2.0 is refused, since it is not an integer
            // in JSON terms.
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > WeChatScenario::kMaxDelay) {
                error = api + ".delay must be an integer 0.." + std::to_string(WeChatScenario::kMaxDelay);
                return false;
            }
            out.delay = v.get<int>();
        } else if (field == "fail") {
            // Null clears an inherited failure: when the fallback fails, an operation newly listed
            // with "fail": null succeeds again.
            if (v.is_null()) out.fail.reset();
            else if (v.is_string()) out.fail = v.get<std::string>();
            else {
                error = api + ".fail must be a text or null";
                return false;
            }
        } else if (field == "errCode") {
            if (!v.is_number_integer()) {
                error = api + ".errCode must be an integer";
                return false;
            }
            out.errCode = v.get<int>();
        } else if (field == "value") {
            out.value = v;
        } else {
            // A typo must not silently do nothing.
            error = "unknown field " + api + "." + field;
            return false;
        }
    }
    return true;
}

bool ReadEvents(const WxJson& in, std::vector<WxEvent>& out, std::string& error) {
    if (!in.is_array()) {
        error = "events must be an array";
        return false;
    }
    for (const auto& e : in) {
        // The tests rely on their order, as indexing a const JSON object by a missing key is
        // undefined.
        if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<long long>() < 1) {
            error = "every event needs a frame number of 1 or more";
            return false;
        }
        const auto kind = e.value("event", std::string());
        if (!kEventKinds.contains(kind)) {
            error = "unknown event \"" + kind + "\"";
            return false;
        }
        // Missing data becomes an empty object, but an explicit null stays null and is refused
        // below.
        WxEvent ev{e["frame"].get<long long>(), kind, e.value("data", WxJson::object())};
        if (!ev.data.is_object()) {
            error = "event data must be an object";
            return false;
        }
        out.push_back(std::move(ev));
    }
    return true;
}

}  // namespace

bool WeChatScenario::LoadText(std::string_view text, std::string& error) {
    const WxJson doc = WxJson::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the scenario is not a JSON object";
        return false;
    }
    // All changes go into this copy, which replaces the scenario at the very end, so an error in
    // any section leaves the loaded one untouched.
    WeChatScenario next = *this;
    for (const auto& [section, v] : doc.items()) {
        if (section == "answers") {
            if (!v.is_object()) {
                error = "answers must be an object";
                return false;
            }
            for (const auto& [api, a] : v.items()) {
                WxAnswer& target = api == "*" ? next.fallback_ : next.answers_[api];
                // An operation not answered by an earlier load starts from the fallback: if that
                // has delay 3, {"fail": "x"} yields delay 3 with failure x. One answered earlier
                // keeps its own fields instead.
                if (api != "*" && !answers_.contains(api)) target = next.fallback_;
                if (!ReadAnswer(api, a, target, error)) return false;
            }
        } else if (section == "system" || section == "launch") {
            if (!v.is_object()) {
                error = section + " must be an object";
                return false;
            }
            WxJson& target = section == "system" ? next.system_ : next.launch_;
            // The merge is one level deep: a nested object replaces the old one whole.
            for (const auto& [k, value] : v.items()) target[k] = value;
        } else if (section == "events") {
            if (!ReadEvents(v, next.events_, error)) return false;
        } else {
            error = "unknown section " + section;
            return false;
        }
    }
    // Events add to those of earlier loads. The stable sort keeps loading order within a frame:
    // frames 5 (a), 2, 5 (b) become 2, a, b.
    std::stable_sort(next.events_.begin(), next.events_.end(),
                     [](const WxEvent& a, const WxEvent& b) { return a.frame < b.frame; });
    *this = std::move(next);
    return true;
}

bool WeChatScenario::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, which LoadText then rejects as not being a JSON object.
    text << in.rdbuf();
    return LoadText(text.str(), error);
}

// The reference points into this scenario, so it must not be held across a successful load.
const WxAnswer& WeChatScenario::For(std::string_view api) const {
    auto it = answers_.find(api);
    return it == answers_.end() ? fallback_ : it->second;
}

}  // namespace vorn::hosts
