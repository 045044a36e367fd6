#pragma once
// Downloads an asset bundle and opens it from memory when the transfer ends; a body that is not a bundle
// (or a damaged one) fails the request as a data-processing error.
#include "engine/io/DownloadHandler.h"

#include <memory>
#include <string>

namespace engine {

class AssetBundle;
class WebRequest;

class DownloadHandlerAssetBundle : public DownloadHandlerBuffer {
public:
    // The opened bundle; nullptr before the end or when it could not be opened.
    std::shared_ptr<AssetBundle> assetBundle() const { return bundle_; }

protected:
    bool Decode() override;

private:
    std::shared_ptr<AssetBundle> bundle_;
};

struct WebRequestAssetBundle {
    // A GET whose body is opened as an asset bundle (DownloadHandlerAssetBundle).
    static std::unique_ptr<WebRequest> GetAssetBundle(std::string url);
    // The bundle of a finished request made by GetAssetBundle; nullptr when it failed or is another kind.
    static std::shared_ptr<AssetBundle> GetContent(const WebRequest& request);
};

}  // namespace engine
