/*
 * Keeps the items in a map that mirrors one JSON file. Each item operation calls Load first, which
 * reads the file at most once after Open. Set and Remove work on a copy of the map, pass it to
 * Save and take it over only when the write succeeded, so a failed write leaves memory and file as
 * they were. Clear follows the same order with an empty map.
 */
#include "hosts/wechat/WeChatStorage.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/io/AtomicFile.h"
#include "engine/log/Debug.h"

namespace vorn::hosts {

// Only resets the state. The file is read by the first item operation that follows, and items held
// for an earlier directory are dropped here.
void WeChatStorage::Open(std::string dataDir) {
    dataDir_ = std::move(dataDir);
    loaded_ = false;
    items_.clear();
}

std::string WeChatStorage::path() const { return dataDir_.empty() ? std::string() : dataDir_ + "/wechat/storage.json"; }

void WeChatStorage::Load() {
    if (loaded_) return;
    // Set before the read, so a missing or damaged file is not tried again until the next Open.
    loaded_ = true;
    if (dataDir_.empty()) return;
    std::ifstream in(path(), std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off: a syntax error gives a discarded value, which fails
    // the is_object test below.
    const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) {
        // A damaged file starts the storage empty rather than stopping the game.
        engine::Debug::LogWarning("wechat host: storage file is not a JSON object, starting empty");
        return;
    }
    for (const auto& [k, v] : doc.items())
        if (v.is_string()) items_[k] = v.get<std::string>();
}

bool WeChatStorage::Save(const std::map<std::string, std::string>& items, std::string* reason) {
    if (dataDir_.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(dataDir_ + "/wechat", ec);
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : items) doc[k] = v;
    // With the replace handler, dump substitutes invalid UTF-8 bytes instead of throwing.
    const engine::Status written =
        engine::WriteFileAtomically(path(), doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!written && reason) *reason = written.error();
    return written.ok();
}

bool WeChatStorage::Set(const std::string& key, const std::string& value, std::string* reason) {
    Load();
    if (key.empty()) {
        if (reason) *reason = "invalid key";
        return false;
    }
    // Key and value count together, and the limit itself is allowed: a 3-byte key fits a value of
    // up to 1048573 bytes.
    if (key.size() + value.size() > kMaxItemBytes) {
        if (reason) *reason = "data size exceeds 1MB";
        return false;
    }
    std::size_t total = key.size() + value.size();
    // The key's old value is left out because it is being replaced. Overwriting a 600-byte value
    // with 200 bytes therefore counts 200, not 800.
    for (const auto& [k, v] : items_)
        if (k != key) total += k.size() + v.size();
    if (total > kMaxTotalBytes) {
        if (reason) *reason = "exceed storage max size 10MB";
        return false;
    }
    auto next = items_;
    next[key] = value;
    if (!Save(next, reason)) return false;
    items_ = std::move(next);
    return true;
}

std::optional<std::string> WeChatStorage::Get(const std::string& key) {
    Load();
    auto it = items_.find(key);
    if (it == items_.end()) return std::nullopt;
    return it->second;
}

bool WeChatStorage::Remove(const std::string& key, std::string* reason) {
    Load();
    if (!items_.contains(key)) return true;
    auto next = items_;
    next.erase(key);
    if (!Save(next, reason)) return false;
    items_ = std::move(next);
    return true;
}

bool WeChatStorage::Clear(std::string* reason) {
    Load();
    if (!Save({}, reason)) return false;
    items_.clear();
    return true;
}

std::vector<std::string> WeChatStorage::Keys() {
    Load();
    std::vector<std::string> keys;
    for (const auto& [k, v] : items_) keys.push_back(k);
    return keys;
}

}  // namespace vorn::hosts
