/*
 * Turns JSON rules into checked `FaultRule` values and picks the one that applies to a request.
 * `Add()` parses a whole batch before it stores anything, and `Match()` walks the stored rules in
 * the order they were added. `Match()` also updates hit counts, so asking it twice about one
 * request can use up a limited rule.
 */
#include "tools/devserver/FaultRules.h"

#include "tools/devserver/Glob.h"

namespace devserver {
namespace {

// A missing key succeeds and leaves `out` alone, which is how the defaults in the structs survive.
// With "delay_ms" absent the delay stays 0; with "delay_ms": "5" the conversion throws and the
// rule is refused.
template <typename T>
bool Read(const nlohmann::json& item, const char* key, T& out, std::string* error) {
    if (!item.contains(key)) return true;
    try {
        out = item.at(key).get<T>();
        return true;
    } catch (const std::exception&) {
        if (error) *error = std::string("rule field \"") + key + "\" has the wrong type";
        return false;
    }
}

}  // namespace

std::optional<FaultRule> FaultRules::Parse(const nlohmann::json& item, std::string* error) {
    if (!item.is_object()) {
        if (error) *error = "a rule must be a JSON object";
        return std::nullopt;
    }
    // Every field read below must also be listed here, or rules that use it are rejected. The
    // strict check turns a misspelt "fail_frist" into an error rather than a rule that silently
    // applies for good.
    static const char* kKnown[] = {"name",  "host",       "path", "method", "fail_first", "respond", "status",
                                   "delay_ms", "trickle", "truncate_bytes", "wrong_bytes", "html", "reset"};
    for (const auto& [key, value] : item.items()) {
        bool known = false;
        for (const char* k : kKnown) known = known || key == k;
        if (!known) {
            if (error) *error = "unknown rule field \"" + key + "\"";
            return std::nullopt;
        }
    }
    FaultRule r;
    r.source = item;
    // Read into plain locals because the rule holds optionals: whether the key is present decides
    // if they are set. "truncate_bytes": 0 thus gives a set value of 0, which differs from no
    // truncation.
    int status = 0;
    std::uint64_t truncate = 0;
    if (!Read(item, "name", r.name, error) || !Read(item, "host", r.host, error) || !Read(item, "path", r.path, error) ||
        !Read(item, "method", r.method, error) || !Read(item, "fail_first", r.failFirst, error) ||
        !Read(item, "delay_ms", r.delayMs, error) || !Read(item, "wrong_bytes", r.wrongBytes, error) ||
        !Read(item, "html", r.html, error) || !Read(item, "reset", r.reset, error) ||
        !Read(item, "status", status, error) || !Read(item, "truncate_bytes", truncate, error))
        return std::nullopt;
    if (item.contains("status")) {
        if (status < 100 || status > 599) {
            if (error) *error = "status must be 100..599";
            return std::nullopt;
        }
        r.status = status;
    }
    if (item.contains("truncate_bytes")) r.truncateBytes = truncate;
    if (r.delayMs < 0 || r.failFirst < 0) {
        if (error) *error = "delay_ms and fail_first must not be negative";
        return std::nullopt;
    }
    if (item.contains("trickle")) {
        const auto& t = item["trickle"];
        int bytes = 0;
        // "bytes" is required in effect, since its default of 0 fails the check, while a missing
        // "interval_ms" means 0 and is accepted.
        if (!t.is_object() || !Read(t, "bytes", bytes, error) || !Read(t, "interval_ms", r.trickleIntervalMs, error) ||
            bytes <= 0 || r.trickleIntervalMs < 0) {
            // `Read()` may already have stored a more exact reason, which is kept.
            if (error && error->empty()) *error = "trickle needs {\"bytes\": N > 0, \"interval_ms\": M >= 0}";
            return std::nullopt;
        }
        r.trickleBytes = static_cast<std::size_t>(bytes);
    }
    if (item.contains("respond")) {
        const auto& j = item["respond"];
        if (!j.is_object()) {
            if (error) *error = "respond must be an object";
            return std::nullopt;
        }
        CannedResponse c;
        if (!Read(j, "status", c.status, error) || !Read(j, "content_type", c.contentType, error)) return std::nullopt;
        // "json" wins when both are given and is serialised compactly; "body" is taken as it
        // stands, and only if it is a string.
        if (j.contains("json")) c.body = j["json"].dump();
        else if (j.contains("body") && j["body"].is_string()) c.body = j["body"].get<std::string>();
        if (j.contains("headers") && j["headers"].is_object())
            for (const auto& [k, v] : j["headers"].items())
                if (v.is_string()) c.headers.emplace_back(k, v.get<std::string>());
        if (c.status < 100 || c.status > 599) {
            if (error) *error = "respond.status must be 100..599";
            return std::nullopt;
        }
        r.respond = std::move(c);
    }
    return r;
}

bool FaultRules::Add(const nlohmann::json& value, std::string* error) {
    const nlohmann::json* list = &value;
    if (value.is_object() && value.contains("rules")) list = &value["rules"];
    // Collected apart from `rules_`, so a bad third rule leaves the first two out as well.
    std::vector<FaultRule> parsed;
    if (list->is_array()) {
        for (const auto& item : *list) {
            auto r = Parse(item, error);
            if (!r) return false;
            parsed.push_back(std::move(*r));
        }
    } else {
        auto r = Parse(*list, error);
        if (!r) return false;
        parsed.push_back(std::move(*r));
    }
    for (auto& r : parsed) {
        ++added_;
        // The number counts all rules added so far, named ones too, and `Clear()` doesn't reset
        // it. After two named rules, an unnamed third is "rule 3", and the next unnamed one after
        // a `Clear()` is "rule 4".
        if (r.name.empty()) r.name = "rule " + std::to_string(added_);
        rules_.push_back(std::move(r));
    }
    return true;
}

// The pointer leads into the vector, so a later `Add()` or `Clear()` can leave it dangling. Take
// what is needed from the rule before either can run.
FaultRule* FaultRules::Match(std::string_view host, std::string_view path, std::string_view method) {
    for (auto& r : rules_) {
        if (!r.method.empty() && r.method != method) continue;
        if (!GlobMatch(r.host, host, true) || !GlobMatch(r.path, path)) continue;
        // A used-up rule is passed over, which lets later rules answer. With a limit of 2,
        // requests one and two get this rule and the third falls through to the next match.
        if (r.failFirst > 0 && r.hits >= r.failFirst) continue;
        ++r.hits;
        return &r;
    }
    return nullptr;
}

// Starts from the JSON as given, so defaults are not spelled out. The added "hits" is not a field
// `Parse()` knows, so this output can't be passed back to `Add()` unchanged.
nlohmann::json FaultRules::ToJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& r : rules_) {
        nlohmann::json item = r.source;
        item["name"] = r.name;
        item["hits"] = r.hits;
        out.push_back(std::move(item));
    }
    return out;
}

}  // namespace devserver
