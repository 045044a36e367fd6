/*
 * Maps the host and path of a request to a regular file below a configured root folder. Resolve
 * does no decoding and drops the first character as the leading slash, so it has to be given a
 * path that CleanPath accepted. Host names are lower-cased both when stored and when looked up,
 * which makes the match independent of case.
 */
#include "tools/devserver/CdnFiles.h"

#include "tools/devserver/FormParser.h"

#include "tools/devserver/AsciiText.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace devserver {
namespace {

// The prefix alone does not count, and neither do capitals: cdnconfig_12ab is removed, cdnconfig_
// and cdnconfig_12AB stay.
bool IsCacheBreaker(std::string_view segment) {
    constexpr std::string_view prefix = "cdnconfig_";
    if (!segment.starts_with(prefix) || segment.size() == prefix.size()) return false;
    // A time stamp (digits) or a listed CRC text (lower-case hexadecimal), as the shell puts either there.
    return std::all_of(segment.begin() + prefix.size(), segment.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

void CdnFiles::HostRoot(std::string host, std::filesystem::path root) { hosts_[AsciiLower(host)] = std::move(root); }

// Copies the path segment by segment, each with the slash before it, so a removed segment leaves
// no double slash: /cdnconfig_12/lua/a.ab becomes /lua/a.ab.
std::string CdnFiles::StripCacheBreaker(std::string_view path) {
    std::string out;
    std::size_t pos = 0;
    while (pos < path.size()) {
        if (path[pos] != '/') {
            out.push_back(path[pos++]);
            continue;
        }
        auto next = path.find('/', pos + 1);
        if (next == std::string_view::npos) next = path.size();
        const std::string_view segment = path.substr(pos + 1, next - pos - 1);
        if (!IsCacheBreaker(segment)) out.append(path.substr(pos, next - pos));
        pos = next;
    }
    if (path.ends_with('/') && !out.ends_with('/')) out.push_back('/');
    // A path made up of the cache breaker alone would otherwise lose its leading slash, which
    // CleanPath requires.
    if (out.empty()) out = "/";
    return out;
}

std::optional<std::string> CdnFiles::CleanPath(std::string_view rawPath) {
    // "+" is a literal in paths; only %XX is decoded.
    std::string decoded;
    for (std::size_t i = 0; i < rawPath.size(); ++i) {
        if (rawPath[i] == '+') decoded.push_back('+');
        else if (rawPath[i] == '%') {
            decoded += UrlDecode(rawPath.substr(i, 3));
            i += 2;
        } else decoded.push_back(rawPath[i]);
    }
    if (decoded.empty() || decoded.front() != '/') return std::nullopt;
    if (decoded.find('\0') != std::string::npos || decoded.find('\\') != std::string::npos) return std::nullopt;
    std::size_t pos = 1;
    // Checks the decoded text, so /a/%2e%2e/b is seen as /a/../b and refused.
    while (pos <= decoded.size()) {
        auto next = decoded.find('/', pos);
        if (next == std::string::npos) next = decoded.size();
        const std::string_view segment(decoded.data() + pos, next - pos);
        if (segment == "." || segment == "..") return std::nullopt;
        pos = next + 1;
    }
    return decoded;
}

std::string CdnFiles::ContentTypeFor(const std::filesystem::path& file) {
    const std::string ext = AsciiLower(file.extension().string());
    if (ext == ".txt") return "text/plain; charset=utf-8";
    if (ext == ".json") return "application/json";
    if (ext == ".html" || ext == ".htm") return "text/html; charset=utf-8";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    return "application/octet-stream";
}

std::optional<std::filesystem::path> CdnFiles::Resolve(std::string_view host, std::string_view cleanPath) const {
    const auto it = hosts_.find(AsciiLower(host));
    const std::filesystem::path& root = it != hosts_.end() ? it->second : defaultRoot_;
    // An empty root means none was configured for this host, and a lone slash names no file.
    if (root.empty() || cleanPath.size() < 2) return std::nullopt;
    std::error_code ec;
    // Resolves links in the root as well, so both paths are in the same form when compared below.
    const auto base = std::filesystem::canonical(root, ec);
    if (ec) return std::nullopt;
    const auto file = std::filesystem::weakly_canonical(base / std::filesystem::path(cleanPath.substr(1)), ec);
    if (ec) return std::nullopt;
    // Symbolic links inside the tree must not lead out of it either.
    const auto rel = file.lexically_relative(base);
    // For root /srv/cdn, the path /srv/cdn2/x gives ../cdn2/x and is refused, where comparing text
    // prefixes would let it through.
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

}  // namespace devserver
