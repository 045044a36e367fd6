#pragma once
// JSON content files (templates, materials, clips ...) to asset data. An object {"$asset": NAME,
// "$type": TYPE, "$bundle": BUNDLE} is a reference to another asset: in the same bundle without "$bundle",
// else in the named bundle, which becomes a dependency.
#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "engine/assets/AssetValue.h"

namespace vorn::pack {

class JsonAssetReader {
public:
    explicit JsonAssetReader(std::string bundleName) : bundleName_(std::move(bundleName)) {}

    bool Convert(const nlohmann::json& json, engine::AssetValue& out, std::string* error);
    // Bundles named by references, without the own bundle.
    const std::set<std::string>& dependencies() const { return dependencies_; }

    // Bundle names in references may leave out ".ab".
    static std::string BundleFileName(std::string name);

private:
    bool Convert(const nlohmann::json& json, engine::AssetValue& out, std::string* error, int depth);
    std::string bundleName_;
    std::set<std::string> dependencies_;
};

}  // namespace vorn::pack
