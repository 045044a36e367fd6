#pragma once
// The CDN trees the devserver serves: one root per host name (the main and the backup host may differ) and
// a default root for every other name. Request paths are cleaned before they touch the disk: the
// cache-breaking "/cdnconfig_N" piece is removed, and a path that could leave its root is refused.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

class CdnFiles {
public:
    void DefaultRoot(std::filesystem::path root) { defaultRoot_ = std::move(root); }
    void HostRoot(std::string host, std::filesystem::path root);
    const std::map<std::string, std::filesystem::path>& hostRoots() const { return hosts_; }
    const std::filesystem::path& defaultRoot() const { return defaultRoot_; }

    // Removes every path segment "cdnconfig_" + digits.
    static std::string StripCacheBreaker(std::string_view path);
    // Percent-decodes a path; nullopt when it holds a NUL or a backslash, or a "." / ".." segment.
    static std::optional<std::string> CleanPath(std::string_view rawPath);
    static std::string ContentTypeFor(const std::filesystem::path& file);

    // The file for a host and a cleaned path; nullopt when there is none (or it is a directory).
    std::optional<std::filesystem::path> Resolve(std::string_view host, std::string_view cleanPath) const;

private:
    std::filesystem::path defaultRoot_;
    std::map<std::string, std::filesystem::path> hosts_;
};

}  // namespace devserver
