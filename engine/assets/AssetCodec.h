#pragma once
// Asset objects to and from the data tree of a bundle entry (the per-type layouts of docs/formats.md).
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetValue.h"
#include "engine/core/Result.h"

namespace engine {

class AssetCodec {
public:
    // Reference to another asset: which bundle entry it is (writers decide the naming).
    using Namer = std::function<AssetRef(const Asset&)>;
    // Loaded asset of a reference, or null.
    using Resolver = std::function<std::shared_ptr<Asset>(const AssetRef&)>;

    // Referenced assets become references made by `namer` (by default: same bundle, the asset's own name).
    static AssetValue Encode(const Asset& asset, const Namer& namer = {});
    // Fails for a payload that does not describe an asset of `type`. `name` is the entry name; shaders
    // take their own name from the payload.
    static Result<std::shared_ptr<Asset>> Decode(AssetType type, const std::string& name, const AssetValue& payload,
                                                 const Resolver& resolve);
};

}  // namespace engine
