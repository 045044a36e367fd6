#pragma once
// A font shipped as TrueType/OpenType bytes. Faces and metrics are made on top of these bytes by the text
// layer (FreeType); the bytes are shared so that faces can keep them alive.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class Font final : public Asset {
public:
    static constexpr AssetType kType = AssetType::Font;

    Font() : data_(std::make_shared<const std::vector<std::uint8_t>>()) {}
    Font(std::string name, std::vector<std::uint8_t> bytes)
        : Asset(std::move(name)), data_(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))) {}

    AssetType assetType() const override { return kType; }

    const std::vector<std::uint8_t>& data() const { return *data_; }
    const std::shared_ptr<const std::vector<std::uint8_t>>& sharedData() const { return data_; }

protected:
    void ReleaseData() override { data_ = std::make_shared<const std::vector<std::uint8_t>>(); }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> data_;
};

}  // namespace engine
