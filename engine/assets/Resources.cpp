#include "engine/assets/Resources.h"

#include "engine/io/ZipArchive.h"

namespace engine {

std::shared_ptr<AssetBundle>& Resources::Store() {
    static std::shared_ptr<AssetBundle> store;
    return store;
}

bool Resources::Mount(const std::string& packagePath, std::string* error) {
    auto archive = ZipArchive::Open(packagePath, error);
    if (!archive) {
        Unmount();
        return false;
    }
    auto bytes = archive->Read(kStoreEntry, error, AssetBundle::kMaxFileSize);
    if (!bytes) {
        Unmount();
        return false;
    }
    return MountBundle(std::move(*bytes), error);
}

bool Resources::MountBundle(std::vector<std::uint8_t> bundleBytes, std::string* error) {
    Unmount();
    auto bundle = AssetBundle::LoadFromMemory(std::move(bundleBytes), error);
    if (!bundle) return false;
    if (bundle->name() != kStoreBundleName) {
        if (error) *error = "the built-in store is named " + bundle->name();
        bundle->Unload(true);
        return false;
    }
    Store() = std::move(bundle);
    return true;
}

void Resources::Unmount() {
    if (Store()) Store()->Unload(false);
    Store().reset();
}

bool Resources::isMounted() { return Store() && Store()->isLoaded(); }

std::shared_ptr<Asset> Resources::Load(std::string_view path, AssetType type) {
    if (!isMounted() || path.empty()) return nullptr;
    return Store()->LoadAsset(path, type);
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAll(std::string_view folder, AssetType type) {
    std::vector<std::shared_ptr<Asset>> out;
    if (!isMounted()) return out;
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
    for (const auto& name : Store()->GetAllAssetNames()) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (auto a = Store()->LoadAsset(name, type)) out.push_back(std::move(a));
    }
    return out;
}

}  // namespace engine
