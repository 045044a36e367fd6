/*
 * Opens bundle files, registers the bundles by name and decodes their assets on demand. Opening
 * has two steps: Open or OpenFile reads and checks the bytes without touching shared state, so it
 * can run on the I/O pool, then Register turns the result into a bundle under the registry's
 * mutex. LoadAsset finds an entry and LoadEntry decodes and caches it, calling back through
 * Resolve for references, which may lead into other loaded bundles. Unload gives up the name, the
 * cache and the bytes.
 */
#include "engine/assets/AssetBundle.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/assets/AssetBundleCreateRequest.h"
#include "engine/assets/AssetCodec.h"
#include "engine/io/LocalUrl.h"
#include "engine/io/ZipArchive.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

// The weak pointer tells whether a bundle still lives. The raw pointer identifies the owner of an
// entry even inside the destructor, when the weak one has already expired.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::pair<AssetBundle*, std::weak_ptr<AssetBundle>>, std::less<>> byName;
};

Registry& TheRegistry() {
    static Registry* r = new Registry();  // outlives every bundle, also those destroyed at exit
    return *r;
}

// Folds ASCII letters only; other bytes, such as those of UTF-8 sequences, pass unchanged whatever
// the locale.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

AssetBundle::Opened AssetBundle::Open(std::vector<std::uint8_t> bytes) {
    Opened o;
    if (bytes.size() > kMaxFileSize) {
        o.error = "bundle too large";
        return o;
    }
    auto layout = AssetBundleFormat::Parse(bytes);
    if (!layout) {
        // An empty error means success to Register, so a parse failure without a text gets one
        // here.
        o.error = layout.error().empty() ? "damaged bundle" : layout.error();
        return o;
    }
    o.layout = std::move(*layout);
    o.bytes = std::move(bytes);
    return o;
}

AssetBundle::Opened AssetBundle::OpenFile(const std::string& address) {
    Opened o;
    std::string path = address;
    if (IsLocalUrl(address)) {
        auto url = ParseLocalUrl(address);
        if (!url) {
            o.error = "bad bundle address " + address + ": " + url.error();
            return o;
        }
        if (url->kind == LocalUrl::Kind::Jar) {
            // Opened here rather than through a shared cache: this runs on a worker thread.
            auto archive = ZipArchive::Open(url->path);
            auto bytes = archive ? (*archive)->Read(url->entry, kMaxFileSize) : Fail(archive.error());
            if (!bytes) {
                o.error = "cannot read bundle " + address + ": " + bytes.error();
                return o;
            }
            o = Open(std::move(*bytes));
            if (!o.error.empty()) o.error = address + ": " + o.error;
            return o;
        }
        path = url->path;
    }
    std::error_code ec;
    // The error_code overload reports a missing file as an error instead of throwing, and the size
    // is checked before a buffer of that size is allocated.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        o.error = "cannot open bundle file " + path + ": " + ec.message();
        return o;
    }
    if (size > kMaxFileSize) {
        o.error = "bundle file too large: " + path;
        return o;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // read fails when fewer bytes arrive than asked for, so a file that shrank after the size
    // query is refused.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        o.error = "cannot read bundle file " + path;
        return o;
    }
    o = Open(std::move(bytes));
    if (!o.error.empty()) o.error = path + ": " + o.error;
    return o;
}

Result<std::shared_ptr<AssetBundle>> AssetBundle::Register(Opened opened) {
    if (!opened.error.empty()) return Fail(std::move(opened.error));
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->name(opened.layout.bundleName);
    bundle->bytes_ = std::move(opened.bytes);
    bundle->layout_ = std::move(opened.layout);
    bundle->cache_.resize(bundle->layout_.entries.size());
    for (std::size_t i = 0; i < bundle->layout_.entries.size(); ++i) {
        // Indices are added in ascending order, which lets FindEntry prefer the earliest entry.
        // "Icon" and "icon" share one list.
        bundle->byLowerName_[Lower(bundle->layout_.entries[i].name)].push_back(i);
    }
    auto& reg = TheRegistry();
    std::lock_guard lock(reg.mutex);
    auto it = reg.byName.find(bundle->name());
    // An expired entry doesn't block the name; it is overwritten below.
    if (it != reg.byName.end() && !it->second.second.expired()) {
        return Fail("The AssetBundle '" + bundle->name() +
                    "' can't be loaded because another AssetBundle with the same name is already loaded.");
    }
    reg.byName[bundle->name()] = {bundle.get(), bundle};
    // Set only once the name is taken: a refused duplicate is destroyed with loaded_ still false,
    // so its destructor skips Unload.
    bundle->loaded_ = true;
    return bundle;
}

Result<std::shared_ptr<AssetBundle>> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes) {
    return Register(Open(std::move(bytes)));
}

Result<std::shared_ptr<AssetBundle>> AssetBundle::LoadFromFile(const std::string& path) {
    return Register(OpenFile(path));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(std::string path) {
    return std::make_shared<AssetBundleCreateRequest>(
        BundleIoPool::Get().Submit([p = std::move(path)] { return OpenFile(p); }));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::vector<std::uint8_t> bytes) {
    // The function object must be copyable: the bytes are shared with it, moved out once.
    auto shared = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    return std::make_shared<AssetBundleCreateRequest>(
        BundleIoPool::Get().Submit([shared] { return Open(std::move(*shared)); }));
}

// Returns owning pointers, so the listed bundles stay alive while the caller goes through them.
std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<std::shared_ptr<AssetBundle>> out;
    auto& reg = TheRegistry();
    std::lock_guard lock(reg.mutex);
    for (const auto& [name, entry] : reg.byName) {
        if (auto b = entry.second.lock()) out.push_back(std::move(b));
    }
    return out;
}

std::shared_ptr<AssetBundle> AssetBundle::FindLoaded(std::string_view bundleName) {
    auto& reg = TheRegistry();
    std::lock_guard lock(reg.mutex);
    auto it = reg.byName.find(bundleName);
    return it == reg.byName.end() ? nullptr : it->second.second.lock();
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Walks a copy taken under the mutex, which is free again here; Unload locks it itself and
    // erases from the map.
    for (auto& b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

AssetBundle::~AssetBundle() {
    // Assets already handed out live on with their holders.
    if (loaded_) Unload(false);
    MarkDead();
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    if (!loaded_) return names;
    for (const auto& e : layout_.entries) {
        // Entries of different types may share a name, which is listed once.
        if (std::find(names.begin(), names.end(), e.name) == names.end()) names.push_back(e.name);
    }
    return names;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> names;
    if (!loaded_ || !layout_.sceneBundle) return names;
    for (const auto& e : layout_.entries) {
        if (e.type == AssetType::GameObject) names.push_back(e.name);
    }
    return names;
}

bool AssetBundle::Contains(std::string_view name) const {
    if (!loaded_) return false;
    return FindEntry(name, AssetType::Any) >= 0;
}

// Gives an index into layout_.entries, or -1. With entries 0 "icon" and 1 "Icon" of the wanted
// type, "Icon" finds 1 by exact match, while "ICON" falls back to 0, the first caseless match.
long AssetBundle::FindEntry(std::string_view name, AssetType type) const {
    auto it = byLowerName_.find(Lower(name));
    if (it == byLowerName_.end()) return -1;
    long caseless = -1;
    for (std::size_t i : it->second) {
        const auto& e = layout_.entries[i];
        if (type != AssetType::Any && e.type != type) continue;
        if (e.name == name) return static_cast<long>(i);
        if (caseless < 0) caseless = static_cast<long>(i);
    }
    return caseless;
}

Result<std::shared_ptr<Asset>> AssetBundle::LoadAsset(std::string_view name, AssetType type) {
    if (!loaded_) return Fail("bundle is unloaded");
    if (layout_.sceneBundle) return Fail("cannot load assets from a scene bundle");
    const long index = FindEntry(name, type);
    if (index < 0) return Fail("no asset " + std::string(name) + " in " + this->name());
    return LoadEntry(static_cast<std::size_t>(index));
}

std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets(AssetType type) {
    std::vector<std::shared_ptr<Asset>> out;
    if (!loaded_ || layout_.sceneBundle) return out;
    for (std::size_t i = 0; i < layout_.entries.size(); ++i) {
        if (type != AssetType::Any && layout_.entries[i].type != type) continue;
        // An entry that fails to load is left out and the rest still load.
        if (auto a = LoadEntry(i)) out.push_back(std::move(a).value());
    }
    return out;
}

// Needs a loaded bundle and a valid index, since Unload empties cache_. A cached asset that was
// destroyed in the meantime is decoded anew.
Result<std::shared_ptr<Asset>> AssetBundle::LoadEntry(std::size_t index) {
    if (cache_[index] && cache_[index]->alive()) return cache_[index];
    // A failed insert means this entry is already being decoded further up the call stack. If
    // entry 3 refers to 5 and 5 back to 3, the inner load of 3 fails and Resolve answers null for
    // that reference.
    if (!decoding_.insert(index).second) return Fail("reference cycle");
    const BundleEntryInfo& e = layout_.entries[index];
    // The lambda brings its early returns to the erase below; an index left in decoding_ would
    // make later loads of the entry fail as a cycle.
    Result<std::shared_ptr<Asset>> asset = [&]() -> Result<std::shared_ptr<Asset>> {
        auto raw = AssetBundleFormat::ReadEntry(bytes_, e);
        if (!raw) return Fail(raw.error());
        auto value = AssetValue::Decode(*raw);
        if (!value) return Fail(value.error());
        return AssetCodec::Decode(e.type, e.name, *value, [this](const AssetRef& ref) { return Resolve(ref); });
    }();
    decoding_.erase(index);
    if (!asset) {
        const std::string text = "Failed to load " + e.name + " from " + name() + ": " + asset.error();
        Debug::LogError(text);
        return Fail(text);
    }
    // Only successes are cached, so a failed entry is tried again on the next request.
    cache_[index] = *asset;
    return asset;
}

std::shared_ptr<Asset> AssetBundle::Resolve(const AssetRef& ref) {
    // References within the bundle go straight to LoadEntry, without the scene bundle refusal that
    // LoadAsset applies to references into other bundles. Whatever can't be found or loaded
    // becomes null.
    if (ref.bundle.empty() || ref.bundle == name()) {
        const long index = FindEntry(ref.name, ref.type);
        return index < 0 ? nullptr : LoadEntry(static_cast<std::size_t>(index)).value_or(nullptr);
    }
    auto other = FindLoaded(ref.bundle);
    return other ? other->LoadAsset(ref.name, ref.type).value_or(nullptr) : nullptr;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (!loaded_) return;
    // Cleared first, so a second Unload, or the destructor after an explicit one, does nothing.
    loaded_ = false;
    {
        auto& reg = TheRegistry();
        std::lock_guard lock(reg.mutex);
        auto it = reg.byName.find(name());
        // A newer bundle may have taken over the name once this one's weak pointer expired;
        // comparing addresses keeps its entry in place.
        if (it != reg.byName.end() && it->second.first == this) reg.byName.erase(it);
    }
    if (unloadAllLoadedObjects) {
        for (auto& a : cache_) {
            if (a) a->DestroyAsset();
        }
    }
    cache_.clear();
    byLowerName_.clear();
    // Swapping with an empty vector frees the memory, whereas clear() would keep the capacity.
    // layout_ stays, so salt() and isStreamedSceneAssetBundle() still answer after unloading.
    std::vector<std::uint8_t>().swap(bytes_);
}

}  // namespace engine
