#pragma once
// Parses posted forms (application/x-www-form-urlencoded and multipart/form-data) into their fields, in
// the order they were sent. Bodies come from clients under test, so every length is checked.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

struct FormField {
    std::string name;
    std::string value;        // raw bytes
    std::string fileName;     // multipart file parts only
    std::string contentType;  // multipart parts that declare one
    bool isFile = false;
};

struct ParsedForm {
    std::string encoding;  // "urlencoded" or "multipart"
    std::vector<FormField> fields;
};

// nullopt when the content type is not a form type; a malformed body gives the fields read before the fault
// and `error` set.
std::optional<ParsedForm> ParseForm(std::string_view contentType, std::string_view body, std::string* error = nullptr);

// "+" and %XX decoding of one urlencoded name or value.
std::string UrlDecode(std::string_view text);

}  // namespace devserver
