/*
 * Wraps one WebRequest that each constructor configures and sends at once. The accessors then read
 * its state, and the texture and bundle are made from the finished body on request and kept for
 * later calls.
 */
#include "engine/assets/WWW.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Texture2D.h"

namespace engine {

WWW::WWW(std::string url) : request_(WebRequest::Get(std::move(url))) { request_->SendWebRequest(); }

WWW::WWW(std::string url, const WWWForm& form) : request_(WebRequest::Post(std::move(url), form)) {
    request_->SendWebRequest();
}

WWW::WWW(std::string url, std::vector<std::uint8_t> postData, const std::vector<WebRequest::Header>& headers)
    : request_(std::make_unique<WebRequest>(std::move(url), "POST")) {
    // This request is put together by hand, so both handlers and the headers are set before it is
    // sent.
    request_->uploadHandler(std::make_unique<UploadHandlerRaw>(std::move(postData), "application/x-www-form-urlencoded"));
    request_->downloadHandler(std::make_unique<DownloadHandlerBuffer>());
    for (const auto& [name, value] : headers) request_->SetRequestHeader(name, value);
    request_->SendWebRequest();
}

WWW::~WWW() = default;

float WWW::progress() const {
    const float p = request_->downloadProgress();
    // A negative progress from the request is shown as 0, so callers do not see it.
    return p < 0 ? 0.0f : p;
}

std::span<const std::uint8_t> WWW::bytes() const {
    if (!isDone() || !request_->downloadHandler()) return {};
    return request_->downloadHandler()->data();
}

std::string WWW::text() const {
    const auto b = bytes();
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

std::shared_ptr<Texture2D> WWW::texture() {
    // The flag is set only after a finished load without error, so calls made while loading do not
    // use up the single attempt. A body that fails to decode is not decoded again on later calls.
    if (!textureTried_ && isDone() && error().empty()) {
        textureTried_ = true;
        auto t = std::make_shared<Texture2D>();
        if (t->LoadImage(bytes())) texture_ = std::move(t);
    }
    return texture_;
}

std::shared_ptr<AssetBundle> WWW::assetBundle() {
    if (!bundleTried_ && isDone() && error().empty()) {
        bundleTried_ = true;
        const auto b = bytes();
        // The loader takes a vector, so the body is copied; a failed load is stored as null.
        bundle_ = AssetBundle::LoadFromMemory(std::vector<std::uint8_t>(b.begin(), b.end())).value_or(nullptr);
    }
    return bundle_;
}

}  // namespace engine
