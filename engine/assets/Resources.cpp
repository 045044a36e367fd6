/*
 * Holds one process-wide bundle in a function-local static and serves loads by path from it. Mount
 * reads the store entry from the package archive and passes its bytes to MountBundle, which drops
 * the old store first, so a failure leaves nothing mounted and loads come back empty.
 */
#include "engine/assets/Resources.h"

#include "engine/io/ZipArchive.h"

namespace engine {

std::shared_ptr<AssetBundle>& Resources::Store() {
    static std::shared_ptr<AssetBundle> store;
    return store;
}

Status Resources::Mount(const std::string& packagePath) {
    auto archive = ZipArchive::Open(packagePath);
    // When the archive did not open, its error travels on in bytes, so one check handles both
    // failures.
    auto bytes = archive ? (*archive)->Read(kStoreEntry, AssetBundle::kMaxFileSize) : Fail(archive.error());
    if (!bytes) {
        Unmount();
        return Fail(bytes.error());
    }
    return MountBundle(std::move(bytes).value());
}

Status Resources::MountBundle(std::vector<std::uint8_t> bundleBytes) {
    Unmount();
    auto bundle = AssetBundle::LoadFromMemory(std::move(bundleBytes));
    if (!bundle) return Fail(bundle.error());
    if ((*bundle)->name() != kStoreBundleName) {
        Error misnamed = Fail("the built-in store is named " + (*bundle)->name());
        (*bundle)->Unload(true);
        return misnamed;
    }
    Store() = std::move(bundle).value();
    return {};
}

void Resources::Unmount() {
    if (Store()) Store()->Unload(false);
    Store().reset();
}

bool Resources::isMounted() { return Store() && Store()->isLoaded(); }

std::shared_ptr<Asset> Resources::Load(std::string_view path, AssetType type) {
    if (!isMounted() || path.empty()) return nullptr;
    return Store()->LoadAsset(path, type).value_or(nullptr);
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAll(std::string_view folder, AssetType type) {
    std::vector<std::shared_ptr<Asset>> out;
    if (!isMounted()) return out;
    std::string prefix(folder);
    // The added slash matches whole folder names: "Loading" becomes "Loading/", which does not
    // match "LoadingOld/bg". An empty folder stays empty and matches all names.
    if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
    for (const auto& name : Store()->GetAllAssetNames()) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (auto a = Store()->LoadAsset(name, type)) out.push_back(std::move(a).value());
    }
    return out;
}

}  // namespace engine
