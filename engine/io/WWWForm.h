#pragma once
// A form to post: text fields and binary fields (with file name and content type), kept in the order they
// were added. Encoded as application/x-www-form-urlencoded while it holds only text fields, as
// multipart/form-data as soon as it holds a binary one.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class WWWForm {
public:
    struct Field {
        std::string name;
        std::vector<std::uint8_t> value;
        std::string fileName;     // binary fields only
        std::string contentType;  // binary fields only
        bool binary = false;
    };

    WWWForm();

    void AddField(std::string name, std::string_view value);
    void AddField(std::string name, long long value);
    // An empty file name becomes "file.dat" and an empty type "application/octet-stream".
    void AddBinaryData(std::string name, std::vector<std::uint8_t> data, std::string fileName = {},
                       std::string contentType = {});

    const std::vector<Field>& fields() const { return fields_; }
    bool isMultipart() const;
    // The Content-Type header value the encoded body needs (with the boundary when multipart).
    std::string contentType() const;
    // The encoded body.
    std::vector<std::uint8_t> data() const;

    // application/x-www-form-urlencoded escaping of one name or value (space as "+").
    static std::string UrlEncode(std::string_view text);

private:
    std::vector<Field> fields_;
    std::string boundary_;
};

}  // namespace engine
