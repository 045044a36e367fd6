/*
 * Keeps what the server received as JSON objects, in memory and, when a directory is given, as
 * lines in two files. Record and RecordForm build an item, append it to its file and then move it
 * into its list. Both draw on one sequence counter, so requests and forms can be put in order
 * together. Clear empties only the lists: the files stay and the numbering goes on.
 */
#include "tools/devserver/RequestLog.h"

#include <chrono>

namespace devserver {
namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Three bytes become four characters of six bits each; a short tail is padded, so "M" gives
// "TQ==".
std::string Base64(const std::string& in) {
    static constexpr char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Adding to i instead of subtracting from size() keeps short input from wrapping the unsigned
    // length.
    for (; i + 2 < in.size(); i += 3) {
        // The casts stop a byte above 127 from being sign-extended over its neighbours.
        const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                           static_cast<unsigned char>(in[i + 2]);
        out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], k[v & 63]};
    }
    if (i + 1 == in.size()) {
        const unsigned v = static_cast<unsigned char>(in[i]) << 16;
        out += {k[v >> 18], k[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
        out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], '='};
    }
    return out;
}

}  // namespace

RequestLog::RequestLog(const std::string& directory) {
    if (!directory.empty()) {
        // Append mode keeps the lines of earlier runs, though numbering starts again with each
        // RequestLog.
        requestsFile_.open(directory + "/requests.jsonl", std::ios::app);
        formsFile_.open(directory + "/forms.jsonl", std::ios::app);
    }
}

bool RequestLog::IsUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // The lead byte's top bits give the length; 0 marks a stray continuation byte or a lead
        // byte outside these forms.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n) return false;
        // C0 and C1 could only spell values below 0x80, which need a single byte.
        if (len == 2 && c < 0xC2) return false;
        for (std::size_t j = 1; j < len; ++j)
            if ((s[i + j] & 0xC0) != 0x80) return false;
        if (len == 3) {
            const unsigned cp = ((c & 15u) << 12) | ((s[i + 1] & 63u) << 6) | (s[i + 2] & 63u);
            // Refuses values that fit in two bytes, and surrogates: ED A0 80 would be 0xD800.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        } else if (len == 4) {
            const unsigned cp = ((c & 7u) << 18) | ((s[i + 1] & 63u) << 12) | ((s[i + 2] & 63u) << 6) | (s[i + 3] & 63u);
            // Refuses values that fit in three bytes, and those past the Unicode range: F4 90 80
            // 80 would be 0x110000.
            if (cp < 0x10000 || cp > 0x10FFFF) return false;
        }
        i += len;
    }
    return true;
}

std::string RequestLog::Dump(const nlohmann::json& value) {
    // The indent of -1 keeps an item on one line, which the line files need. With the default
    // handler, dump would throw on a host or path that is not UTF-8.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void RequestLog::Append(std::ofstream& file, const nlohmann::json& item) {
    if (!file.is_open()) return;
    file << Dump(item) << '\n';
    // Flushed at each item, so a reader sees it while the server still runs.
    file.flush();
}

void RequestLog::Record(const RequestRecord& r) {
    nlohmann::json item = {{"seq", ++seq_},    {"time", Now()},         {"scheme", r.scheme}, {"method", r.method},
                           {"host", r.host},   {"path", r.target},      {"status", r.status}, {"bytes", r.bytes},
                           {"fault", r.fault}, {"connection", r.connection}};
    // Written first, because the next line moves the item away.
    Append(requestsFile_, item);
    requests_.push_back(std::move(item));
}

void RequestLog::RecordForm(const std::string& host, const std::string& target, const ParsedForm& form,
                            const std::string& parseError) {
    nlohmann::json fields = nlohmann::json::array();
    for (const auto& f : form.fields) {
        nlohmann::json field = {{"name", f.name}};
        // Other bytes go under their own key as Base64, since Dump would replace them and lose the
        // upload's content.
        if (IsUtf8(f.value)) field["value"] = f.value;
        else field["value_base64"] = Base64(f.value);
        if (f.isFile) field["filename"] = f.fileName;
        if (!f.contentType.empty()) field["content_type"] = f.contentType;
        // Counts the raw bytes, not the Base64 text.
        if (f.isFile) field["size"] = f.value.size();
        fields.push_back(std::move(field));
    }
    nlohmann::json item = {{"seq", ++seq_}, {"time", Now()},           {"host", host},
                           {"path", target}, {"encoding", form.encoding}, {"fields", std::move(fields)}};
    if (!parseError.empty()) item["error"] = parseError;
    Append(formsFile_, item);
    forms_.push_back(std::move(item));
}

void RequestLog::Clear() {
    requests_.clear();
    forms_.clear();
}

std::string RequestLog::Lines(const std::vector<nlohmann::json>& items) {
    std::string out;
    for (const auto& item : items) out += Dump(item) + "\n";
    return out;
}

}  // namespace devserver
