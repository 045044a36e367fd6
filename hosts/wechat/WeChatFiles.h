#pragma once
// The host's file system: paths "wxfile://usr/NAME" map to "wechat/usr/NAME" below the data directory.
// Names come from game code and content, so a name that could leave that folder ("..", absolute,
// backslash, NUL, empty pieces) is refused like a missing permission.
#include <optional>
#include <string>

namespace vorn::hosts {

class WeChatFiles {
public:
    static constexpr const char* kUserDataPath = "wxfile://usr";

    void Open(std::string dataDir) { dataDir_ = std::move(dataDir); }

    // The local path of a host path, or none (with the host's reason) when it is not below the user folder.
    std::optional<std::string> Resolve(const std::string& hostPath, std::string* reason) const;

    // Each returns "" on success or the host's failure reason.
    std::string Read(const std::string& hostPath, std::string& data) const;
    std::string Write(const std::string& hostPath, const std::string& data) const;
    std::string Access(const std::string& hostPath) const;
    std::string Unlink(const std::string& hostPath) const;
    std::string MakeDir(const std::string& hostPath, bool recursive) const;
    // Empties the cache of downloaded files ("wechat/cache" below the data directory).
    std::string CleanCache() const;

private:
    std::string dataDir_;
};

}  // namespace vorn::hosts
