/*
 * Opens a downloaded asset bundle from memory and gives callers a request whose handler does so.
 * GetAssetBundle builds the request, Decode stores the opened bundle or the failure, and
 * GetContent fetches it afterwards.
 */
#include "engine/assets/DownloadHandlerAssetBundle.h"

#include "engine/assets/AssetBundle.h"
#include "engine/io/WebRequest.h"

namespace engine {

bool DownloadHandlerAssetBundle::Decode() {
    // The bundle takes the bytes over; the handler keeps no second copy.
    auto opened = AssetBundle::LoadFromMemory(TakeData());
    if (!opened) {
        Fail("cannot open the asset bundle: " + opened.error());
        return false;
    }
    bundle_ = std::move(opened).value();
    return true;
}

std::unique_ptr<WebRequest> WebRequestAssetBundle::GetAssetBundle(std::string url) {
    return WebRequest::Get(std::move(url), std::make_unique<DownloadHandlerAssetBundle>());
}

// Returns null when successfulHandler yields no handler, so callers must check the result.
std::shared_ptr<AssetBundle> WebRequestAssetBundle::GetContent(const WebRequest& request) {
    const auto* handler = request.successfulHandler<DownloadHandlerAssetBundle>();
    return handler ? handler->assetBundle() : nullptr;
}

}  // namespace engine
