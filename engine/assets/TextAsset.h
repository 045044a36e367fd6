#pragma once
// Text or binary data shipped as an asset (Lua scripts, configuration texts).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class TextAsset final : public Asset {
public:
    static constexpr AssetType kType = AssetType::TextAsset;

    TextAsset() = default;
    TextAsset(std::string name, std::vector<std::uint8_t> bytes) : Asset(std::move(name)), bytes_(std::move(bytes)) {}
    TextAsset(std::string name, std::string_view text)
        : Asset(std::move(name)), bytes_(text.begin(), text.end()) {}

    AssetType assetType() const override { return kType; }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    void bytes(std::vector<std::uint8_t> value) { bytes_ = std::move(value); }
    // The bytes as UTF-8 text, exactly as stored.
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

protected:
    void ReleaseData() override { std::vector<std::uint8_t>().swap(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace engine
