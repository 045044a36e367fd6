#pragma once
// Map of text keys compared ordinal, ignoring case, iterated in insertion order. A replaced value keeps the
// key as first written. Small maps search linearly; larger ones keep a hash index.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/text/Str.h"

namespace ZephSDK {

namespace CaseFold {
// Ordinal comparison ignoring case, as the SDK's keys compare. ASCII letters compare by themselves; from
// the first byte that is not ASCII on the full case mapping. Each character maps to one character, so
// texts that run out at different places never match.
inline bool Equals(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // The bytes before are whole ASCII characters, so both texts have a character boundary here.
        if ((x | y) >= 0x80)
            return engine::Str::Equals(a.substr(i), b.substr(i), engine::StringComparison::OrdinalIgnoreCase);
        if (x == y) continue;
        if ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z') return false;
    }
    return a.size() == b.size();
}
}  // namespace CaseFold

template <typename V>
class ZephCaseMap {
public:
    using Entry = std::pair<std::string, V>;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    const V* Find(std::string_view key) const {
        std::size_t i = IndexOf(key);
        return i == npos ? nullptr : &entries_[i].second;
    }
    V* Find(std::string_view key) {
        std::size_t i = IndexOf(key);
        return i == npos ? nullptr : &entries_[i].second;
    }
    bool Contains(std::string_view key) const { return IndexOf(key) != npos; }

    // Sets or replaces.
    void Set(std::string_view key, V value) {
        std::size_t i = IndexOf(key);
        if (i != npos) {
            entries_[i].second = std::move(value);
            return;
        }
        Append(key, std::move(value));
    }
    // Adds a new key; false (nothing changed) when the key is present.
    bool Add(std::string_view key, V value) {
        if (IndexOf(key) != npos) return false;
        Append(key, std::move(value));
        return true;
    }

    // Appends a key the caller knows is not there (saves the search).
    void AddNew(std::string_view key, V value) { Append(key, std::move(value)); }
    void Reserve(std::size_t n) { entries_.reserve(n); }

    // Removes the key; false when it was not there.
    bool Remove(std::string_view key) {
        std::size_t i = IndexOf(key);
        if (i == npos) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        index_.clear();
        if (entries_.size() >= kIndexFrom)
            for (std::size_t j = 0; j < entries_.size(); ++j) index_.emplace(entries_[j].first, j);
        return true;
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr std::size_t kIndexFrom = 12;

    std::size_t IndexOf(std::string_view key) const {
        if (entries_.size() < kIndexFrom) {
            for (std::size_t i = 0; i < entries_.size(); ++i)
                if (CaseFold::Equals(entries_[i].first, key)) return i;
            return npos;
        }
        auto it = index_.find(key);
        return it == index_.end() ? npos : it->second;
    }
    void Append(std::string_view key, V value) {
        entries_.emplace_back(std::string(key), std::move(value));
        if (entries_.size() == kIndexFrom) {
            for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
        } else if (entries_.size() > kIndexFrom) {
            index_.emplace(std::string(key), entries_.size() - 1);
        }
    }

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, engine::OrdinalIgnoreCaseHash, engine::OrdinalIgnoreCaseEqual> index_;
};

}  // namespace ZephSDK
