#pragma once
// Downloads an image (PNG or JPEG) and decodes it into a Texture2D when the transfer ends; a body that is
// not an image fails the request as a data-processing error.
#include "engine/io/DownloadHandler.h"

#include <memory>
#include <string>

namespace engine {

class Texture2D;
class WebRequest;

class DownloadHandlerTexture : public DownloadHandlerBuffer {
public:
    // The decoded texture; nullptr before the end or when decoding failed.
    std::shared_ptr<Texture2D> texture() const { return texture_; }

protected:
    bool Decode() override;

private:
    std::shared_ptr<Texture2D> texture_;
};

struct WebRequestTexture {
    // A GET whose body becomes a texture (DownloadHandlerTexture).
    static std::unique_ptr<WebRequest> GetTexture(std::string url);
    // The texture of a finished request made by GetTexture; nullptr when it failed or is another kind.
    static std::shared_ptr<Texture2D> GetContent(const WebRequest& request);
};

}  // namespace engine
