/*
 * Collects form fields as raw bytes and encodes them only when data() is called. Adding a field
 * also compares its value with the boundary and draws a new one on a match. isMultipart() decides
 * the format for both contentType() and data(), so the two must be read with no field added in
 * between, or the header may not describe the body.
 */
#include "engine/io/WWWForm.h"

#include <algorithm>
#include <random>

namespace engine {
namespace {

std::string RandomBoundary() {
    static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static std::mt19937 rng{std::random_device{}()};
    // The range is inclusive and sizeof counts the terminating NUL: 63 - 2 = 61, the index of the
    // last of the 62 characters.
    std::uniform_int_distribution<int> pick(0, sizeof(kChars) - 2);
    std::string out;
    for (int i = 0; i < 40; ++i) out.push_back(kChars[pick(rng)]);
    return out;
}

bool Contains(const std::vector<std::uint8_t>& data, const std::string& needle) {
    return std::search(data.begin(), data.end(), needle.begin(), needle.end()) != data.end();
}

// Names and file names inside a part header are quoted; quote, CR and LF are escaped as browsers do.
std::string QuotedHeaderValue(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += "%22";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out.push_back(c);
    }
    out.push_back('"');
    return out;
}

void Append(std::vector<std::uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

WWWForm::WWWForm() : boundary_(RandomBoundary()) {}

void WWWForm::AddField(std::string name, std::string_view value) {
    Field f;
    f.name = std::move(name);
    f.value.assign(value.begin(), value.end());
    fields_.push_back(std::move(f));
    while (Contains(fields_.back().value, boundary_)) boundary_ = RandomBoundary();
}

void WWWForm::AddField(std::string name, long long value) { AddField(std::move(name), std::to_string(value)); }

void WWWForm::AddBinaryData(std::string name, std::vector<std::uint8_t> data, std::string fileName,
                            std::string contentType) {
    Field f;
    f.name = std::move(name);
    f.value = std::move(data);
    f.fileName = fileName.empty() ? "file.dat" : std::move(fileName);
    // A line break in the type would let the caller's text write further part headers.
    std::erase_if(contentType, [](char c) { return c == '\r' || c == '\n'; });
    // Tested after the line breaks are stripped, so a type made only of line breaks also gets the
    // default.
    f.contentType = contentType.empty() ? "application/octet-stream" : std::move(contentType);
    f.binary = true;
    fields_.push_back(std::move(f));
    while (Contains(fields_.back().value, boundary_)) boundary_ = RandomBoundary();
}

bool WWWForm::isMultipart() const {
    // One binary field switches the whole form to multipart, text fields included.
    return std::any_of(fields_.begin(), fields_.end(), [](const Field& f) { return f.binary; });
}

std::string WWWForm::contentType() const {
    if (isMultipart()) return "multipart/form-data; boundary=" + boundary_;
    return "application/x-www-form-urlencoded";
}

std::string WWWForm::UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The byte must be unsigned: a signed one above 0x7F would be negative and c >> 4 would index
    // before kHex. The byte 0xE9 gives 14 and 9, so "%E9". A literal '+' becomes "%2B" and so
    // stays distinct from a space.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '*') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::vector<std::uint8_t> WWWForm::data() const {
    std::vector<std::uint8_t> out;
    // Fields a = "1" and b = "x y" come out as "a=1&b=x+y"; a form without fields gives an empty
    // body.
    if (!isMultipart()) {
        bool first = true;
        for (const auto& f : fields_) {
            if (!first) out.push_back('&');
            first = false;
            Append(out, UrlEncode(f.name));
            out.push_back('=');
            Append(out, UrlEncode(std::string_view(reinterpret_cast<const char*>(f.value.data()), f.value.size())));
        }
        return out;
    }
    for (const auto& f : fields_) {
        // The delimiter line is the boundary from the Content-Type header with two extra dashes in
        // front.
        Append(out, "--" + boundary_ + "\r\n");
        Append(out, "Content-Disposition: form-data; name=" + QuotedHeaderValue(f.name));
        if (f.binary) {
            Append(out, "; filename=" + QuotedHeaderValue(f.fileName) + "\r\n");
            Append(out, "Content-Type: " + f.contentType + "\r\n");
        } else {
            Append(out, "\r\nContent-Type: text/plain; charset=utf-8\r\n");
        }
        // The empty line ends the part's headers; the value follows as raw bytes, with no
        // escaping.
        Append(out, "\r\n");
        out.insert(out.end(), f.value.begin(), f.value.end());
        Append(out, "\r\n");
    }
    // The two dashes after the boundary mark the end of the last part.
    Append(out, "--" + boundary_ + "--\r\n");
    return out;
}

}  // namespace engine
