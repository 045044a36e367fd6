/*
 * Turns a finished download into a Texture2D. Decode runs LoadImage on the received bytes and
 * stores the texture only after that succeeds, so a damaged body fails the handler and leaves
 * texture_ unchanged; GetContent reads the result back through successfulHandler.
 */
#include "engine/assets/DownloadHandlerTexture.h"

#include "engine/assets/Texture2D.h"
#include "engine/io/WebRequest.h"

namespace engine {

bool DownloadHandlerTexture::Decode() {
    auto texture = std::make_shared<Texture2D>();
    if (const Status loaded = texture->LoadImage(data()); !loaded) {
        Fail("cannot decode the image: " + loaded.error());
        return false;
    }
    texture_ = std::move(texture);
    return true;
}

std::unique_ptr<WebRequest> WebRequestTexture::GetTexture(std::string url) {
    return WebRequest::Get(std::move(url), std::make_unique<DownloadHandlerTexture>());
}

std::shared_ptr<Texture2D> WebRequestTexture::GetContent(const WebRequest& request) {
    const auto* handler = request.successfulHandler<DownloadHandlerTexture>();
    return handler ? handler->texture() : nullptr;
}

}  // namespace engine
