// Asset bundles come from the package, the out directory and the CDN. Every input is opened as it is and
// once more after unmasking (the script bundles' path); whatever opens has all its assets loaded. The input
// is also read as one entry payload and decoded as every asset type, which random bundles, guarded by
// their CRCs, rarely reach.
#include <cstdint>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetCodec.h"
#include "engine/assets/AssetValue.h"
#include "engine/log/Debug.h"
#include "shell/common/Util.h"

namespace {

void Exercise(const std::vector<std::uint8_t>& bytes) {
    auto bundle = engine::AssetBundle::LoadFromMemory(bytes).value_or(nullptr);
    if (!bundle) return;
    for (const auto& name : bundle->GetAllAssetNames()) (void)bundle->LoadAsset(name);
    bundle->LoadAllAssets();
    bundle->Unload(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetConsoleQuiet(true);
        return true;
    }();
    (void)quiet;
    std::vector<std::uint8_t> bytes(data, data + size);
    Exercise(bytes);
    vorn::Util::_MaskData(bytes);
    Exercise(bytes);
    if (auto value = engine::AssetValue::Decode({data, size})) {
        for (std::uint8_t t = 1; t <= engine::kLastAssetType; ++t) {
            (void)engine::AssetCodec::Decode(static_cast<engine::AssetType>(t), "fuzz", *value, nullptr);
        }
    }
    return 0;
}
