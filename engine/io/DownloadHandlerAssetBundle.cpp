/*
 * Builds an asset bundle from a fully downloaded body: `GetAssetBundle` prepares the request with
 * the decoding handler, and `GetContent` fetches the bundle once the request has succeeded.
 */
#include "engine/io/DownloadHandlerAssetBundle.h"

#include "engine/assets/AssetBundle.h"
#include "engine/io/WebRequest.h"

namespace engine {

bool DownloadHandlerAssetBundle::Decode() {
    std::string error;
    // The bundle takes the bytes over; the handler keeps no second copy.
    bundle_ = AssetBundle::LoadFromMemory(TakeData(), &error);
    // The body has left the handler by now, so a failed load leaves only the error text.
    if (!bundle_) {
        Fail("cannot open the asset bundle: " + error);
        return false;
    }
    return true;
}

std::unique_ptr<WebRequest> WebRequestAssetBundle::GetAssetBundle(std::string url) {
    auto r = std::make_unique<WebRequest>(std::move(url), "GET");
    r->downloadHandler(std::make_unique<DownloadHandlerAssetBundle>());
    return r;
}

std::shared_ptr<AssetBundle> WebRequestAssetBundle::GetContent(const WebRequest& request) {
    const auto* handler = dynamic_cast<const DownloadHandlerAssetBundle*>(request.downloadHandler());
    // Null as well when the request carries another kind of handler.
    return handler && request.result() == WebRequestResult::Success ? handler->assetBundle() : nullptr;
}

}  // namespace engine
