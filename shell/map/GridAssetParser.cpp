#include "shell/map/GridAssetParser.h"

#include <charconv>
#include <cstddef>

namespace vorn {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A decimal int with optional sign and surrounding white space, as the map tools write it.
bool ParseInt(std::string_view field, int& value) {
    std::string_view s = Trim(field);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

// A field as it may appear in a log line: numbers as parsed, anything else clipped to printable ASCII
// so that a hostile asset can neither flood the log nor write control bytes or broken UTF-8 into it.
std::string Shown(std::string_view field, bool parsed, int value) {
    if (parsed) return std::to_string(value);
    constexpr std::size_t kMaxShown = 32;
    std::string s(field.substr(0, kMaxShown));
    for (char& c : s) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    }
    return s;
}

}  // namespace

engine::Result<GridAsset> GridAssetParser::Parse(std::string_view text) {
    std::string_view fields[3];
    std::size_t count = 0;
    std::string_view rest = text;
    while (count < 3) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) {
            fields[count++] = rest;
            break;
        }
        fields[count++] = rest.substr(0, comma);
        rest.remove_prefix(comma + 1);
    }
    // Anything after a third comma is ignored, as a split that reads only the first three fields would.

    int width = 0;
    int height = 0;
    const bool widthOk = count >= 1 && ParseInt(fields[0], width);
    const bool heightOk = count >= 2 && ParseInt(fields[1], height);
    const std::string_view data = count >= 3 ? fields[2] : std::string_view();
    const long long cells = static_cast<long long>(width) * static_cast<long long>(height);

    if (!widthOk || !heightOk || width <= 0 || height <= 0 || count < 3 ||
        static_cast<long long>(data.size()) != cells) {
        return engine::Fail("阻挡宽高和数据数不匹配! width:" + Shown(fields[0], widthOk, width) +
                            " height:" + Shown(count >= 2 ? fields[1] : std::string_view(), heightOk, height) +
                            " length: " + std::to_string(data.size()));
    }
    if (cells > MAX_CELL_LEN) {
        return engine::Fail("walk grid too large: width:" + std::to_string(width) + " height:" +
                            std::to_string(height) + " (at most " + std::to_string(MAX_CELL_LEN) + " cells)");
    }
    return GridAsset{width, height, data};
}

}  // namespace vorn
