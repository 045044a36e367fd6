#pragma once
// The engine's older web loader: starts at construction, reports failure as a non-empty error text (network
// errors and HTTP statuses >= 400 alike), and turns the body into text, bytes, a texture or an asset bundle
// on demand. Built on WebRequest (same transport, settings and schemes); main thread only.
#include "engine/io/WebRequest.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AssetBundle;
class Texture2D;

class WWW {
public:
    // GET.
    explicit WWW(std::string url);
    // POST of a form.
    WWW(std::string url, const WWWForm& form);
    // POST of raw bytes with extra request headers (Content-Type among them).
    WWW(std::string url, std::vector<std::uint8_t> postData, const std::vector<WebRequest::Header>& headers);
    ~WWW();
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    const std::string& url() const { return request_->url(); }
    bool isDone() const { return request_->isDone(); }
    // "" while running and on success.
    const std::string& error() const { return request_->error(); }
    float progress() const;
    std::uint64_t bytesDownloaded() const { return request_->downloadedBytes(); }
    const std::vector<WebRequest::Header>& responseHeaders() const { return request_->GetResponseHeaders(); }

    // The body (the error page for HTTP errors); empty while running.
    std::span<const std::uint8_t> bytes() const;
    std::string text() const;
    // Decoded on first use; nullptr when the body is not an image / not a bundle, or the load failed.
    std::shared_ptr<Texture2D> texture();
    std::shared_ptr<AssetBundle> assetBundle();

    // Cancels a running load.
    void Dispose() { request_->Dispose(); }

private:
    std::unique_ptr<WebRequest> request_;
    std::shared_ptr<Texture2D> texture_;
    std::shared_ptr<AssetBundle> bundle_;
    bool textureTried_ = false;
    bool bundleTried_ = false;
};

}  // namespace engine
