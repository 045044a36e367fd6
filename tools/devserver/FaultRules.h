#pragma once
// Rules that shape answers for matching requests: canned responses (publisher and platform back ends) and
// faults (status code, delay, slow trickle, truncated body, wrong bytes, an HTML page instead of the file,
// connection reset), each optionally only for the first N matching requests. The first active rule that
// matches host, path and method wins. The JSON layout is described in docs/devserver.md.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

struct CannedResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct FaultRule {
    std::string name;         // shown in the request log; defaults to "rule N"
    std::string host = "*";   // glob, case-insensitive, port not included
    std::string path = "*";   // glob over the path after the cache-breaking piece is removed
    std::string method;       // "" = any
    int failFirst = 0;        // > 0: the rule applies to the first N matching requests only
    int hits = 0;             // matching requests it applied to so far

    std::optional<CannedResponse> respond;
    std::optional<int> status;
    int delayMs = 0;
    std::size_t trickleBytes = 0;
    int trickleIntervalMs = 0;
    std::optional<std::uint64_t> truncateBytes;
    bool wrongBytes = false;
    bool html = false;
    bool reset = false;

    nlohmann::json source;  // the rule as it was given
};

class FaultRules {
public:
    // One rule from its JSON object; nullopt (and a reason) when it is not valid.
    static std::optional<FaultRule> Parse(const nlohmann::json& item, std::string* error);
    // A rule, an array of rules, or an object with "rules": the rules are appended. All or nothing.
    bool Add(const nlohmann::json& value, std::string* error);
    void Clear() { rules_.clear(); }

    // The rule that applies to this request (its hit count goes up), or nullptr.
    FaultRule* Match(std::string_view host, std::string_view path, std::string_view method);

    nlohmann::json ToJson() const;
    std::size_t size() const { return rules_.size(); }

private:
    std::vector<FaultRule> rules_;
    int added_ = 0;
};

}  // namespace devserver
