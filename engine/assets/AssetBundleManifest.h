#pragma once
// The dependency graph of all bundles, stored as the asset "AssetBundleManifest" in the manifest bundle
// (named after the platform, "Android").
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetValue.h"
#include "engine/core/Result.h"

namespace engine {

class AssetBundleManifest final : public Asset {
public:
    static constexpr AssetType kType = AssetType::AssetBundleManifest;
    static constexpr const char* kAssetName = "AssetBundleManifest";

    AssetBundleManifest() : Asset(kAssetName) {}

    AssetType assetType() const override { return kType; }

    // Records a bundle with its direct dependencies (kept in the given order, repeats dropped).
    void AddBundle(std::string bundleName, std::vector<std::string> directDependencies = {});
    bool HasBundle(std::string_view bundleName) const;
    // Every bundle, in name order.
    std::vector<std::string> GetAllAssetBundles() const;
    std::vector<std::string> GetDirectDependencies(std::string_view bundleName) const;
    // The whole closure, each bundle once and never the bundle itself: dependencies of a dependency come
    // before it (depth first, in listed order), so loading in this order loads the leaves first. Cycles are
    // cut where they close.
    std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;

    AssetValue Encode() const;
    static Result<std::shared_ptr<AssetBundleManifest>> Decode(const AssetValue& payload);

protected:
    void ReleaseData() override { graph_.clear(); }

private:
    std::map<std::string, std::vector<std::string>, std::less<>> graph_;
};

}  // namespace engine
