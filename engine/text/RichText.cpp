/*
 * Reads the markup tags and colors of rich text and tracks the style they produce.
 * ParseRichTextTag recognises one tag at a given position and reports its length, using
 * ParseHtmlColor for color values. RichTextStyle::Apply then updates the open styles from that
 * tag. Failure is reported by an empty optional or by false, not by an exception.
 */
#include "engine/text/RichText.h"

#include <array>
#include <charconv>
#include <utility>

namespace engine {

namespace {

// Tags longer than this are not tags; keeps a stray "<" from scanning the whole text.
constexpr std::size_t kMaxTagLength = 64;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Needs two characters that HexDigit has already accepted, since its -1 would otherwise be mixed
// into the result. "a5" gives 10 * 16 + 5 = 165.
std::uint8_t ColorByte(std::string_view two) { return static_cast<std::uint8_t>(HexDigit(two[0]) * 16 + HexDigit(two[1])); }

}  // namespace

std::optional<Color32> ParseHtmlColor(std::string_view text) {
    if (!text.empty() && text[0] == '#') {
        const std::string_view hex = text.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        for (char c : hex)
            if (HexDigit(c) < 0) return std::nullopt;
        // Six digits leave alpha at 255; eight digits take it from the last pair.
        Color32 c{ColorByte(hex.substr(0, 2)), ColorByte(hex.substr(2, 2)), ColorByte(hex.substr(4, 2)), 255};
        if (hex.size() == 8) c.a = ColorByte(hex.substr(6, 2));
        return c;
    }
    // Names match in lower case only. The array size must equal the number of entries: a larger
    // one would add an entry with an empty name, which an empty text would then match.
    static constexpr std::array<std::pair<std::string_view, Color32>, 18> kNames{{
        {"aqua", {0, 255, 255, 255}},     {"black", {0, 0, 0, 255}},        {"blue", {0, 0, 255, 255}},
        {"brown", {165, 42, 42, 255}},    {"cyan", {0, 255, 255, 255}},     {"darkblue", {0, 0, 160, 255}},
        {"fuchsia", {255, 0, 255, 255}},  {"green", {0, 128, 0, 255}},      {"grey", {128, 128, 128, 255}},
        {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},    {"magenta", {255, 0, 255, 255}},
        {"maroon", {128, 0, 0, 255}},     {"navy", {0, 0, 128, 255}},       {"orange", {255, 165, 0, 255}},
        {"purple", {128, 0, 128, 255}},   {"red", {255, 0, 0, 255}},        {"white", {255, 255, 255, 255}},
    }};
    for (const auto& [name, color] : kNames)
        if (name == text) return color;
    if (text == "gray") return Color32{128, 128, 128, 255};
    if (text == "yellow") return Color32{255, 255, 0, 255};
    return std::nullopt;
}

std::optional<RichTextTag> ParseRichTextTag(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || text[pos] != '<') return std::nullopt;
    // Only as far as the longest tag: a text of many "<" without ">" costs time in proportion to its length.
    const std::size_t found = text.substr(pos + 1, kMaxTagLength - 1).find('>');
    if (found == std::string_view::npos) return std::nullopt;
    const std::size_t end = pos + 1 + found;
    std::string_view body = text.substr(pos + 1, end - pos - 1);
    RichTextTag tag;
    tag.length = end - pos + 1;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    std::string_view name = body, value;
    const std::size_t eq = body.find('=');
    if (eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
        // Removes one matching pair of quotes. The size test stops a lone quote from counting as
        // both the opening and the closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
    }
    const bool hasValue = eq != std::string_view::npos;
    if (tag.closing) {
        // A closing tag is just a name: "</color>" is accepted and "</color=red>" is not.
        if (hasValue) return std::nullopt;
    }
    if (name == "b") {
        if (hasValue) return std::nullopt;
        tag.kind = RichTextTag::Kind::Bold;
    } else if (name == "i") {
        if (hasValue) return std::nullopt;
        tag.kind = RichTextTag::Kind::Italic;
    } else if (name == "size") {
        tag.kind = RichTextTag::Kind::Size;
        if (!tag.closing) {
            int size = 0;
            const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
            // The whole value must be a positive number that fits an int, so "12px", "0" and an
            // empty value all make the tag invalid.
            if (ec != std::errc{} || p != value.data() + value.size() || size <= 0) return std::nullopt;
            tag.size = size;
        }
    } else if (name == "color") {
        tag.kind = RichTextTag::Kind::Color;
        if (!tag.closing) {
            const auto color = ParseHtmlColor(value);
            if (!color) return std::nullopt;
            tag.color = *color;
        }
    } else {
        return std::nullopt;
    }
    return tag;
}

// Bold and italic are counters, so after "<b><b></b>" the text is still bold. Sizes and colors are
// stacks, so a closing tag brings back the value that was set before. Each kind is tracked on its
// own, and tags of different kinds may overlap. Closing a kind that is not open returns false and
// changes nothing.
bool RichTextStyle::Apply(const RichTextTag& tag) {
    switch (tag.kind) {
        case RichTextTag::Kind::Bold:
            if (!tag.closing) return ++bold_, true;
            return bold_ > 0 ? (--bold_, true) : false;
        case RichTextTag::Kind::Italic:
            if (!tag.closing) return ++italic_, true;
            return italic_ > 0 ? (--italic_, true) : false;
        case RichTextTag::Kind::Size:
            if (!tag.closing) return sizes_.push_back(tag.size), true;
            return sizes_.empty() ? false : (sizes_.pop_back(), true);
        case RichTextTag::Kind::Color:
            if (!tag.closing) return colors_.push_back(tag.color), true;
            return colors_.empty() ? false : (colors_.pop_back(), true);
    }
    return false;
}

}  // namespace engine
