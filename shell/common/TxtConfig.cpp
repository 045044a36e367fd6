/*
 * Turns a key=value text into a sorted map in two steps: Load keeps a copy of the text, Analyze
 * parses it, and the getters read only the map. Until Analyze has run, a lookup finds no key and
 * gives its default.
 */
#include "shell/common/TxtConfig.h"

#include <cstdint>
#include <vector>

#include "engine/text/Str.h"
#include "shell/common/FirstUtil.h"

namespace vorn {

using engine::Str;

void TxtConfig::Load(std::optional<std::string_view> texts) {
    if (texts) m_Data = std::string(*texts);
}

bool TxtConfig::Analyze() {
    if (!m_Data) return false;
    // Cleared before parsing, so a throw from ParseLines leaves an empty map and not the entries
    // of an earlier text.
    m_mParamMap.clear();
    m_mParamMap = ParseLines(*m_Data, true);
    return true;
}

TxtConfig::ParamMap TxtConfig::ParseLines(std::string_view text, bool skipComments) {
    ParamMap map;
    for (const std::string& line : FirstUtil::ReadAllLines(text)) {
        if (skipComments && Str::StartsWith(line, '#')) continue;
        // "url=a=b" splits into "url", "a", "b" and the value is joined back to "a=b". "url="
        // yields one piece and is skipped, so a key without a value counts as missing.
        std::vector<std::string> pieces = Str::Split(line, '=', engine::SplitOptions::RemoveEmptyEntries);
        if (pieces.size() < 2) continue;
        std::string value = pieces.size() == 2
                                ? pieces[1]
                                : Str::Join("=", std::vector<std::string>(pieces.begin() + 1, pieces.end()));
        // emplace never overwrites; a false `second` means the key was there already.
        if (!map.emplace(pieces[0], std::move(value)).second) {
            throw TxtConfigDuplicateKey("An item with the same key has already been added. Key: " + pieces[0]);
        }
    }
    return map;
}

std::string TxtConfig::GetString(std::string_view name, std::string_view defaultValue) const {
    auto it = m_mParamMap.find(name);
    return it == m_mParamMap.end() ? std::string(defaultValue) : it->second;
}

// Only a missing key gives the default; a malformed value throws, with the key name cut to 64
// characters in the message.
int TxtConfig::GetInt(std::string_view name, int defaultValue) const {
    auto it = m_mParamMap.find(name);
    if (it == m_mParamMap.end()) return defaultValue;
    std::int32_t value = 0;
    if (!Str::TryParseInt(it->second, value)) {
        throw std::invalid_argument("Input string was not in a correct format: " + std::string(name.substr(0, 64)));
    }
    return value;
}

std::string TxtConfig::ToString() const {
    std::string out = "\n";
    for (const auto& [k, v] : m_mParamMap) out += k + " = " + v + "\n";
    return out;
}

void TxtConfig::dispose() {
    m_mParamMap.clear();
    m_Data.reset();
}

}  // namespace vorn
