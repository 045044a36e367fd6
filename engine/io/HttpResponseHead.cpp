/*
 * Builds up a response head from lines fed in one at a time. Each line is trimmed, then either
 * restarts the head as a status line or is split at its first colon and appended as a header. Find
 * scans the headers in arrival order, so the first of several equal names wins.
 */
#include "engine/io/HttpResponseHead.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

long StatusCode(std::string_view text) {
    if (text.size() != 3 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    // "404" gives 4 * 100 + 0 * 10 + 4 = 404, while "099" gives 99 and is turned into 0.
    const long code = (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
    return code >= 100 ? code : 0;
}

}  // namespace

bool HeaderNameEquals(std::string_view a, std::string_view b) {
    // The casts matter: tolower is undefined for the negative values that bytes above 127 can have
    // as plain char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void HttpResponseHead::TakeLine(std::string_view line) {
    line = Trim(line);
    if (line.starts_with("HTTP/")) {
        headers_.clear();
        reason_.clear();
        status_ = 0;
        const auto sp1 = line.find(' ');
        if (sp1 == std::string_view::npos) return;
        const auto rest = line.substr(sp1 + 1);
        const auto sp2 = rest.find(' ');
        // Without a reason phrase sp2 is npos, and substr then takes the whole rest as the code.
        status_ = StatusCode(rest.substr(0, sp2));
        if (sp2 != std::string_view::npos) reason_ = std::string(Trim(rest.substr(sp2 + 1)));
        return;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const auto name = Trim(line.substr(0, colon));
    if (name.empty()) return;
    headers_.emplace_back(std::string(name), std::string(Trim(line.substr(colon + 1))));
}

std::string HttpResponseHead::Find(std::string_view name) const {
    for (const auto& [k, v] : headers_)
        if (HeaderNameEquals(k, name)) return v;
    return {};
}

}  // namespace engine
