/*
 * Owns the bytes of a request body and their content type, and lends both out by reference for as
 * long as the handler lives.
 */
#pragma once
// The body a request sends, with its content type.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class UploadHandlerRaw {
public:
    UploadHandlerRaw(std::vector<std::uint8_t> data, std::string contentType)
        : data_(std::move(data)), contentType_(std::move(contentType)) {}
    // The text's bytes are taken as they are, without re-encoding or a terminating NUL.
    UploadHandlerRaw(const std::string& text, std::string contentType)
        : data_(text.begin(), text.end()), contentType_(std::move(contentType)) {}

    const std::vector<std::uint8_t>& data() const { return data_; }
    const std::string& contentType() const { return contentType_; }
    void contentType(std::string value) { contentType_ = std::move(value); }

private:
    std::vector<std::uint8_t> data_;
    std::string contentType_;
};

}  // namespace engine
