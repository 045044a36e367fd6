/*
 * Loads named map types from a text file and answers lookups by position or by type number. The
 * lookups first run Init, which reads the file and passes its bytes to Parse for conversion and
 * splitting. Names and numbers are kept in two parallel lists in static state, so one index serves
 * both.
 */
#include "shell/map/MapTypeAttribute.h"

#include <unicode/ucnv.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include "engine/app/Application.h"
#include "engine/log/Debug.h"

namespace vorn {
namespace {

// GB18030 is a superset of GB2312 in its EUC-CN form; undecodable bytes become U+FFFD.
std::string Gb2312ToUtf8(const std::string& bytes) {
    if (bytes.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    // Three output bytes per input byte is enough: a two-byte character needs at most three in
    // UTF-8, and so does U+FFFD for a bad byte. The extra one holds the terminator, which n does
    // not count.
    std::string out(bytes.size() * 3 + 1, '\0');
    const int32_t n = ucnv_convert("UTF-8", "GB18030", out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                   static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string_view TrimChars(std::string_view s, std::string_view chars) {
    while (!s.empty() && chars.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
    while (!s.empty() && chars.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
    return s;
}

}  // namespace

void MapTypeAttribute::Init() {
    if (_loaded) return;
    // Set before the file is opened, so a failed read is logged once and not retried on every
    // lookup.
    _loaded = true;
    const std::string path = engine::Application::dataPath() + MAP_TYPE_FILE;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Debug::LogWarning("MapTypeAttribute: cannot read " + path);
        return;
    }
    Parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void MapTypeAttribute::Parse(const std::string& gb2312Text) {
    _names.clear();
    _types.clear();
    const std::string text = Gb2312ToUtf8(gb2312Text);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t eq = entry.find('=');
        if (eq == std::string_view::npos) {
            if (!TrimChars(entry, " \t\r\n").empty()) engine::Debug::LogWarning("MapTypeAttribute: entry without \"=\" skipped");
            continue;
        }
        // Only line breaks are trimmed from the name, so spaces in it survive. In "a=1,\r\nb=2"
        // the second entry starts with the line break, which is dropped here to give "b".
        const std::string_view name = TrimChars(entry.substr(0, eq), "\r\n");
        const std::string_view typeText = TrimChars(entry.substr(eq + 1), " \t\r\n");
        int type = 0;
        const auto [end, ec] = std::from_chars(typeText.data(), typeText.data() + typeText.size(), type);
        // The whole text must be a number that fits an int: "3x", an empty type and an overflowing
        // value are all skipped, and neither list grows.
        if (ec != std::errc() || end != typeText.data() + typeText.size()) {
            engine::Debug::LogWarning("MapTypeAttribute: entry with a type that is not a number skipped");
            continue;
        }
        _names.emplace_back(name);
        _types.push_back(type);
    }
}

const std::vector<std::string>& MapTypeAttribute::GetNames() {
    Init();
    return _names;
}

int MapTypeAttribute::GetMapTypeByIdx(int idx) {
    Init();
    if (idx < 0 || static_cast<std::size_t>(idx) >= _types.size()) return 0;
    return _types[static_cast<std::size_t>(idx)];
}

int MapTypeAttribute::GetDefaultIndex(int mapType) {
    Init();
    for (std::size_t i = 0; i < _types.size(); ++i) {
        if (_types[i] == mapType) return static_cast<int>(i);
    }
    return -1;
}

// Assigns into the existing object, so the reference members bound to its fields stay valid.
void MapTypeAttribute::Clear() { state_ = MapTypeAttributeState{}; }

}  // namespace vorn
