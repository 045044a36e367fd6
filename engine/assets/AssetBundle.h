#pragma once
// A loaded asset bundle (format: docs/formats.md). Opening checks the whole file; assets are decoded on
// first LoadAsset and cached until the bundle is unloaded. Loaded bundles are known by name, so references
// into a dependency bundle resolve while that bundle is loaded; a second bundle of the same name is refused,
// as in the engine the shell was written for. Main thread only, except the asynchronous open's file work.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundleFormat.h"
#include "engine/assets/AssetValue.h"
#include "engine/core/Object.h"
#include "engine/core/Result.h"

namespace engine {

class AssetBundleCreateRequest;

class AssetBundle final : public Object, public std::enable_shared_from_this<AssetBundle> {
public:
    static constexpr std::uint64_t kMaxFileSize = 1ull << 30;

    // Fails for a missing, damaged or duplicate bundle; never a null bundle on success.
    static Result<std::shared_ptr<AssetBundle>> LoadFromMemory(std::vector<std::uint8_t> bytes);
    // `path` is a file path, a file:// address or a jar:file://ARCHIVE!/ENTRY address (a package file).
    static Result<std::shared_ptr<AssetBundle>> LoadFromFile(const std::string& path);
    // The file is read and checked on the bundle I/O pool; the bundle is registered when the request is first
    // seen done (isDone on the main thread).
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(std::string path);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::vector<std::uint8_t> bytes);

    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    static std::shared_ptr<AssetBundle> FindLoaded(std::string_view bundleName);
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    ~AssetBundle() override;

    bool isLoaded() const { return loaded_; }
    bool isStreamedSceneAssetBundle() const { return layout_.sceneBundle; }
    const std::array<std::uint8_t, 4>& salt() const { return layout_.salt; }

    std::vector<std::string> GetAllAssetNames() const;
    // Scene bundles: the names of their scene templates.
    std::vector<std::string> GetAllScenePaths() const;
    bool Contains(std::string_view name) const;

    // The asset of that name (exact, else ignoring ASCII case) and type (Any: the first of that name).
    // Fails when missing, damaged, of another type, the bundle is unloaded, or it is a scene bundle (a
    // damaged asset is also logged). The typed form answers null instead.
    Result<std::shared_ptr<Asset>> LoadAsset(std::string_view name, AssetType type = AssetType::Any);
    template <typename T>
    std::shared_ptr<T> LoadAsset(std::string_view name) {
        return AssetCast<T>(LoadAsset(name, T::kType).value_or(nullptr));
    }
    std::vector<std::shared_ptr<Asset>> LoadAllAssets(AssetType type = AssetType::Any);
    template <typename T>
    std::vector<std::shared_ptr<T>> LoadAllAssets() {
        std::vector<std::shared_ptr<T>> out;
        for (auto& a : LoadAllAssets(T::kType)) {
            if (auto t = AssetCast<T>(a)) out.push_back(std::move(t));
        }
        return out;
    }

    // Releases the bundle's data and its name. With unloadAllLoadedObjects every asset loaded from it is
    // destroyed (handles read null); without, they live on with whoever holds them.
    void Unload(bool unloadAllLoadedObjects);

private:
    friend class AssetBundleCreateRequest;
    friend class BundleIoPool;
    // The outcome of the file work, handed from the I/O pool to the main thread (a record the pool's job
    // holds from its start, so it carries its error as data); `error` empty on success.
    struct Opened {
        std::vector<std::uint8_t> bytes;
        BundleLayout layout;
        std::string error;
    };
    static Opened Open(std::vector<std::uint8_t> bytes);
    static Opened OpenFile(const std::string& address);
    // Registers the opened bundle under its name; fails when the open failed or that name is taken.
    static Result<std::shared_ptr<AssetBundle>> Register(Opened opened);

    AssetBundle() = default;
    Result<std::shared_ptr<Asset>> LoadEntry(std::size_t index);
    std::shared_ptr<Asset> Resolve(const AssetRef& ref);
    long FindEntry(std::string_view name, AssetType type) const;

    std::vector<std::uint8_t> bytes_;
    BundleLayout layout_;
    std::unordered_map<std::string, std::vector<std::size_t>> byLowerName_;
    std::vector<std::shared_ptr<Asset>> cache_;
    std::set<std::size_t> decoding_;  // entries being decoded, against reference cycles
    bool loaded_ = false;
};

}  // namespace engine
