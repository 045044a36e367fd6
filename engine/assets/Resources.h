#pragma once
// The built-in store: assets shipped inside the package itself (not as content bundles), loaded by path
// without extension ("Loading/bg", "packVersion"). The store is one bundle at kStoreEntry in the package
// archive; the program mounts it once at start.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Result.h"

namespace engine {

class Resources {
public:
    static constexpr const char* kStoreEntry = "assets/bin/Data/resources.ab";
    static constexpr const char* kStoreBundleName = "resources";

    // Opens the store inside the package archive; fails when the archive or the store is missing or
    // damaged, in which case every Load answers null.
    static Status Mount(const std::string& packagePath);
    // The store from bundle bytes (tests, tools).
    static Status MountBundle(std::vector<std::uint8_t> bundleBytes);
    static void Unmount();
    static bool isMounted();

    static std::shared_ptr<Asset> Load(std::string_view path, AssetType type = AssetType::Any);
    template <typename T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return AssetCast<T>(Load(path, T::kType));
    }
    // Every asset of the type whose path lies in `folder` ("" for all).
    static std::vector<std::shared_ptr<Asset>> LoadAll(std::string_view folder, AssetType type = AssetType::Any);

private:
    static std::shared_ptr<AssetBundle>& Store();
};

}  // namespace engine
