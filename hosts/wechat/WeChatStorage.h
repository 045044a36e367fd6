#pragma once
// The host's key/value storage: text values by key, kept in one JSON file below the data directory
// ("wechat/storage.json", replaced atomically on every change) so that it survives restarts. Limits as on
// the real host: 1 MB per key and value, 10 MB in all.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn::hosts {

class WeChatStorage {
public:
    static constexpr std::size_t kMaxItemBytes = 1024 * 1024;
    static constexpr std::size_t kMaxTotalBytes = 10 * 1024 * 1024;

    // The file below `dataDir`; read on first use. An empty dataDir keeps the storage in memory.
    void Open(std::string dataDir);
    // False with a reason when a limit is hit or the file cannot be written (nothing changed then).
    bool Set(const std::string& key, const std::string& value, std::string* reason);
    std::optional<std::string> Get(const std::string& key);
    bool Remove(const std::string& key, std::string* reason);
    bool Clear(std::string* reason);
    std::vector<std::string> Keys();
    std::string path() const;

private:
    void Load();
    bool Save(const std::map<std::string, std::string>& items, std::string* reason);

    std::string dataDir_;
    bool loaded_ = false;
    std::map<std::string, std::string> items_;
};

}  // namespace vorn::hosts
