/*
 * Splits a posted body into named fields, choosing the parser by the content type without its
 * parameters. Urlencoded bodies are cut at the separators first and decoded piece by piece;
 * multipart bodies are walked from one boundary to the next, with each part's headers read for its
 * name, file name and type. Both parsers append to the same `ParsedForm`, so whatever was read
 * before a fault stays available to the caller.
 */
#include "tools/devserver/FormParser.h"

#include "tools/devserver/AsciiText.h"

#include <algorithm>
#include <cctype>

namespace devserver {
namespace {

// Gives -1 for anything but a hex digit, which `UrlDecode()` uses to tell an escape from a plain
// percent sign.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A parameter of a header value such as `form-data; name="x"; filename="y"` or `...; boundary=abc`.
// Quoted values may hold ';'; a backslash inside quotes escapes the next character.
std::optional<std::string> Parameter(std::string_view header, std::string_view key) {
    // The search begins at the first ';', so the leading value ("form-data" or the media type) is
    // never taken for a parameter.
    std::size_t pos = header.find(';');
    while (pos != std::string_view::npos && pos < header.size()) {
        ++pos;
        while (pos < header.size() && std::isspace(static_cast<unsigned char>(header[pos]))) ++pos;
        const auto eq = header.find('=', pos);
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string name = AsciiLower(AsciiTrim(header.substr(pos, eq - pos)));
        std::size_t i = eq + 1;
        while (i < header.size() && header[i] == ' ') ++i;
        std::string value;
        if (i < header.size() && header[i] == '"') {
            // Ends on the closing quote or at the end of the header; an unterminated value yields
            // what was read. For "a\"b" the backslash is dropped and the quote kept, giving a"b.
            for (++i; i < header.size() && header[i] != '"'; ++i) {
                if (header[i] == '\\' && i + 1 < header.size()) ++i;
                value.push_back(header[i]);
            }
            // Continues from the closing quote, so a ';' inside the quotes, as in name="a;b",
            // doesn't split the value.
            pos = header.find(';', i);
        } else {
            const auto end = header.find(';', i);
            value = std::string(AsciiTrim(header.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i)));
            pos = end;
        }
        // Names compare without case; the value keeps its case, which matters for a boundary.
        if (name == AsciiLower(key)) return value;
    }
    return std::nullopt;
}

// Empty pairs are skipped and a pair without '=' gets an empty value: "a=1&&b" gives a="1" and
// b="". An empty body gives no fields.
void ParseUrlEncoded(std::string_view body, ParsedForm& form) {
    std::size_t pos = 0;
    while (pos <= body.size()) {
        auto amp = body.find('&', pos);
        if (amp == std::string_view::npos) amp = body.size();
        std::string_view pair = body.substr(pos, amp - pos);
        pos = amp + 1;
        if (pair.empty()) {
            if (amp == body.size()) break;
            continue;
        }
        const auto eq = pair.find('=');
        FormField f;
        // Decoding follows the split, so %26 and %3D inside a value stay data. Only the first '='
        // separates: "a=b=c" is the name "a" with the value "b=c".
        f.name = UrlDecode(pair.substr(0, eq));
        if (eq != std::string_view::npos) f.value = UrlDecode(pair.substr(eq + 1));
        form.fields.push_back(std::move(f));
        if (amp == body.size()) break;
    }
}

bool ParseMultipart(std::string_view body, const std::string& boundary, ParsedForm& form, std::string* error) {
    const std::string delimiter = "--" + boundary;
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    // Anything ahead of the first boundary is skipped.
    std::size_t pos = body.find(delimiter);
    if (pos == std::string_view::npos) return fail("multipart body without its boundary");
    pos += delimiter.size();
    for (;;) {
        // `pos` stands right after a delimiter here on each pass. It can equal the body's size but
        // not exceed it, so `substr` doesn't throw and a cut-off body fails the next check.
        if (body.substr(pos, 2) == "--") return true;  // closing delimiter
        if (body.substr(pos, 2) != "\r\n") return fail("malformed boundary line");
        pos += 2;
        const auto headerEnd = body.find("\r\n\r\n", pos);
        if (headerEnd == std::string_view::npos) return fail("part without the end of its headers");
        std::string_view headers = body.substr(pos, headerEnd - pos);
        pos = headerEnd + 4;
        // The line break before a boundary belongs to the boundary, not to the value. With
        // boundary X, the bytes "hi\r\n--X" give "hi", while a line break the value itself ends
        // with is kept.
        const auto next = body.find("\r\n" + delimiter, pos);
        if (next == std::string_view::npos) return fail("part without a closing boundary");
        FormField f;
        f.value = std::string(body.substr(pos, next - pos));
        // Skips the line break (2) and the delimiter, back to the position the top of the loop
        // expects.
        pos = next + 2 + delimiter.size();
        std::size_t lineStart = 0;
        while (lineStart < headers.size()) {
            auto lineEnd = headers.find("\r\n", lineStart);
            if (lineEnd == std::string_view::npos) lineEnd = headers.size();
            std::string_view line = headers.substr(lineStart, lineEnd - lineStart);
            lineStart = lineEnd + 2;
            const auto colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            const std::string key = AsciiLower(AsciiTrim(line.substr(0, colon)));
            std::string_view value = AsciiTrim(line.substr(colon + 1));
            if (key == "content-disposition") {
                if (auto n = Parameter(value, "name")) f.name = *n;
                // The presence of a filename marks a file, even an empty one, as browsers send for
                // a file input left blank.
                if (auto fn = Parameter(value, "filename")) {
                    f.fileName = *fn;
                    f.isFile = true;
                }
            } else if (key == "content-type") {
                f.contentType = std::string(value);
            }
        }
        // Reached only once the part's closing boundary was found, so a part that is cut off is
        // not stored. A part that names no field is stored with an empty name.
        form.fields.push_back(std::move(f));
    }
}

}  // namespace

std::string UrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<ParsedForm> ParseForm(std::string_view contentType, std::string_view body, std::string* error) {
    const std::string type = AsciiLower(AsciiTrim(contentType.substr(0, contentType.find(';'))));
    ParsedForm form;
    if (type == "application/x-www-form-urlencoded") {
        form.encoding = "urlencoded";
        ParseUrlEncoded(body, form);
        return form;
    }
    if (type == "multipart/form-data") {
        form.encoding = "multipart";
        const auto boundary = Parameter(contentType, "boundary");
        // Returns a form without fields rather than nullopt: the type was a form type, only its
        // body can't be split.
        if (!boundary || boundary->empty() || boundary->size() > 200) {
            if (error) *error = "multipart form without a usable boundary";
            return form;
        }
        // The result is not needed because `error` carries the fault. It is left untouched on
        // success, so a caller that tests it should pass an empty string.
        ParseMultipart(body, *boundary, form, error);
        return form;
    }
    return std::nullopt;
}

}  // namespace devserver
