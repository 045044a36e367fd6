#pragma once
// Everything the devserver saw: one record per request (method, host, path, status, bytes sent, fault) and
// one per posted form (fields in the order sent). Kept in memory for the admin endpoint and appended to
// "requests.jsonl" / "forms.jsonl" in the state directory.
#include "tools/devserver/FormParser.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace devserver {

struct RequestRecord {
    std::string scheme;
    std::string method;
    std::string host;
    std::string target;  // as sent, query included
    int status = 0;
    std::uint64_t bytes = 0;  // body bytes actually sent
    std::string fault;        // name of the rule that shaped the answer, "" when none
    std::uint64_t connection = 0;  // numbers the client connections; equal numbers = a reused connection
};

class RequestLog {
public:
    // `directory` empty: memory only.
    explicit RequestLog(const std::string& directory = {});

    void Record(const RequestRecord& record);
    void RecordForm(const std::string& host, const std::string& target, const ParsedForm& form,
                    const std::string& parseError);

    std::string RequestsJsonLines() const { return Lines(requests_); }
    std::string FormsJsonLines() const { return Lines(forms_); }
    const std::vector<nlohmann::json>& requests() const { return requests_; }
    const std::vector<nlohmann::json>& forms() const { return forms_; }
    void Clear();

    // Compact JSON that never throws on bytes that are not UTF-8 (they are replaced).
    static std::string Dump(const nlohmann::json& value);
    static bool IsUtf8(const std::string& text);

private:
    static std::string Lines(const std::vector<nlohmann::json>& items);
    void Append(std::ofstream& file, const nlohmann::json& item);
    std::vector<nlohmann::json> requests_;
    std::vector<nlohmann::json> forms_;
    std::ofstream requestsFile_;
    std::ofstream formsFile_;
    std::uint64_t seq_ = 0;
};

}  // namespace devserver
