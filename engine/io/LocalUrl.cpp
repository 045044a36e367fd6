/*
 * Recognises the two local schemes and splits such an address into a decoded path and, for
 * archives, an entry name. ParseLocalUrl cuts the raw text at its separators first and decodes the
 * pieces afterwards, so an encoded "!" stays part of a name and does not split the address.
 */
#include "engine/io/LocalUrl.h"

namespace engine {
namespace {

constexpr std::string_view kFile = "file://";
constexpr std::string_view kJar = "jar:file://";

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding; a NUL (encoded or not) is refused because it would cut the path short.
std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // An escape needs two hex digits after the "%"; otherwise the "%" is kept as an ordinary
        // character. "%41" gives 4 * 16 + 1 = 65, the letter A.
        if (c == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                c = static_cast<char>(hi * 16 + lo);
                i += 2;
            }
        }
        if (c == '\0') return std::nullopt;
        out.push_back(c);
    }
    return out;
}

// The path part after "file://": an absolute path, optionally behind the host name "localhost".
Result<std::string> FilePath(std::string_view rest) {
    // Drops the 9 letters of the host but keeps the slash, so the path stays absolute. With
    // another host the text does not begin with a slash and fails the next check.
    if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
    if (rest.empty() || rest.front() != '/') return Fail("file address must hold an absolute path");
    auto decoded = Decode(rest);
    if (!decoded) return Fail("file address holds a NUL character");
    return std::move(*decoded);
}

}  // namespace

bool IsLocalUrl(std::string_view url) { return StartsWithNoCase(url, kFile) || StartsWithNoCase(url, kJar); }

Result<LocalUrl> ParseLocalUrl(std::string_view url) {
    LocalUrl out;
    if (StartsWithNoCase(url, kJar)) {
        std::string_view rest = url.substr(kJar.size());
        // The first "!/" splits, so "/a.zip!/b!/c" means the entry "b!/c" in "/a.zip".
        const auto bang = rest.find("!/");
        if (bang == std::string_view::npos) return Fail("jar address without \"!/\"");
        auto archive = FilePath(rest.substr(0, bang));
        if (!archive) return Fail(archive.error());
        auto entry = Decode(rest.substr(bang + 2));
        if (!entry || entry->empty()) return Fail("jar address without a valid entry name");
        out.kind = LocalUrl::Kind::Jar;
        out.path = std::move(*archive);
        out.entry = std::move(*entry);
        return out;
    }
    if (StartsWithNoCase(url, kFile)) {
        auto path = FilePath(url.substr(kFile.size()));
        if (!path) return Fail(path.error());
        out.path = std::move(*path);
        return out;
    }
    return Fail("not a local address");
}

}  // namespace engine
