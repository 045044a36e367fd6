#pragma once
// The configuration parser of gameDefine texts: one key and value per line split at "=", lines starting
// with "#" skipped, a value that itself holds "=" kept whole. A repeated key is an error.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorn {

class TxtConfigDuplicateKey : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TxtConfig {
public:
    // Keeps the text; an absent text is ignored.
    void Load(std::optional<std::string_view> texts);
    // Parses the kept text; false when there is none. Throws TxtConfigDuplicateKey for a repeated key.
    bool Analyze();
    std::string GetString(std::string_view name, std::string_view defaultValue = {}) const;
    // The standard decimal conversion; the default for a missing key. A value that is not a decimal int
    // throws std::invalid_argument (a format error of the text).
    int GetInt(std::string_view name, int defaultValue = 0) const;
    // "\n" followed by one "{0} = {1}\n" per key.
    std::string ToString() const;
    void dispose();

    using ParamMap = std::map<std::string, std::string, std::less<>>;
    const ParamMap& params() const { return m_mParamMap; }

    // The line rule shared with the boot's language text: split at "=" dropping empty pieces, one piece
    // skipped, the pieces after the key joined again with "=". Lines starting with "#" are skipped when
    // `skipComments`. Throws TxtConfigDuplicateKey for a repeated key.
    static ParamMap ParseLines(std::string_view text, bool skipComments);

private:
    std::optional<std::string> m_Data;
    ParamMap m_mParamMap;
};

}  // namespace vorn
