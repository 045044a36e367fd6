#pragma once
// Helpers for building small bundles in tests.
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleFormat.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/AssetCodec.h"

namespace vorn_test {

inline std::vector<std::uint8_t> BuildBundle(const std::string& bundleName,
                                             const std::vector<std::shared_ptr<engine::Asset>>& assets,
                                             bool compress = true, bool scene = false,
                                             const engine::AssetCodec::Namer& namer = {}) {
    engine::AssetBundleWriter w(bundleName);
    w.salt(engine::AssetBundleWriter::SaltFor(bundleName, 7));
    w.sceneBundle(scene);
    for (const auto& a : assets) {
        if (!w.Add(a->name(), a->assetType(), engine::AssetCodec::Encode(*a, namer), compress)) return {};
    }
    return w.Build();
}

// Recomputes the header check value after a test patched the header or the table on purpose.
inline void FixTableCrc(std::vector<std::uint8_t>& file) {
    const std::uint32_t tableSize = file[24] | (file[25] << 8) | (file[26] << 16) | (std::uint32_t(file[27]) << 24);
    const auto crc = engine::AssetBundleFormat::HeaderCrc(
        std::span<const std::uint8_t>(file).subspan(4, 24),
        std::span<const std::uint8_t>(file).subspan(engine::AssetBundleFormat::kHeaderSize, tableSize));
    for (int i = 0; i < 4; ++i) file[28 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// Unloads every bundle a test left loaded, so names can be reused by the next test.
struct BundleGuard {
    ~BundleGuard() { engine::AssetBundle::UnloadAllAssetBundles(false); }
};

}  // namespace vorn_test
