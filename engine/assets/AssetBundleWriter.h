#pragma once
// Builds the bytes of an asset-bundle file. Entries keep the order they were added in; the salt is given by
// the caller (vorn-pack derives it from the bundle name, so the same input gives the same file).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetValue.h"
#include "engine/core/Result.h"

namespace engine {

class AssetBundleWriter {
public:
    explicit AssetBundleWriter(std::string bundleName) : bundleName_(std::move(bundleName)) {}

    const std::string& bundleName() const { return bundleName_; }
    void salt(std::array<std::uint8_t, 4> value) { salt_ = value; }
    void sceneBundle(bool value) { scene_ = value; }

    // Adds one entry; fails for a bad name, a type of Any, a name already used for the same type, or a
    // payload too large for the format.
    Status Add(std::string name, AssetType type, const AssetValue& payload, bool compress = true);
    std::size_t count() const { return entries_.size(); }

    // The file bytes; empty when the bundle name is not a valid name.
    std::vector<std::uint8_t> Build() const;

    // A salt drawn from a 64-bit Mersenne Twister seeded with `seed` and a hash of the bundle name.
    static std::array<std::uint8_t, 4> SaltFor(std::string_view bundleName, std::uint64_t seed);

private:
    struct Pending {
        std::string name;
        AssetType type;
        bool lz4;
        std::uint64_t size;
        std::vector<std::uint8_t> stored;
    };
    std::string bundleName_;
    std::array<std::uint8_t, 4> salt_{};
    bool scene_ = false;
    std::vector<Pending> entries_;
};

}  // namespace engine
