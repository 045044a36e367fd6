#pragma once
// The container layout of an asset-bundle file (docs/formats.md, "Asset bundles"): a 32-byte header that
// starts with the file's 4-byte salt, a table of entries, then the entry data. Parse checks every count,
// name, offset, size and CRC before anything is used, so a damaged or hostile file is refused whole.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Result.h"

namespace engine {

enum class EntryCompression : std::uint8_t { None = 0, Lz4 = 1 };

struct BundleEntryInfo {
    std::string name;
    AssetType type = AssetType::TextAsset;
    EntryCompression compression = EntryCompression::None;
    std::uint64_t offset = 0;      // from the start of the file
    std::uint64_t storedSize = 0;  // bytes in the file
    std::uint64_t size = 0;        // bytes after decompression
    std::uint32_t crc = 0;         // CRC-32 of the stored bytes
};

struct BundleLayout {
    std::array<std::uint8_t, 4> salt{};
    bool sceneBundle = false;
    std::string bundleName;
    std::vector<BundleEntryInfo> entries;
};

class AssetBundleFormat {
public:
    static constexpr std::array<std::uint8_t, 4> kMagic = {'V', 'B', 'U', 'N'};
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::uint16_t kFlagScene = 1;
    static constexpr std::size_t kHeaderSize = 32;
    static constexpr std::size_t kMaxNameLength = 1024;
    static constexpr std::uint64_t kMaxEntrySize = 256ull << 20;
    static constexpr std::uint32_t kMaxEntries = 1u << 20;

    static Result<BundleLayout> Parse(std::span<const std::uint8_t> file);
    // The entry's bytes after decompression; fails when they do not decompress to the listed size.
    static Result<std::vector<std::uint8_t>> ReadEntry(std::span<const std::uint8_t> file,
                                                       const BundleEntryInfo& entry);
    // The header check value: CRC-32 of the header bytes 4 to 27 (all fields but the salt and the check
    // value itself) followed by the table.
    static std::uint32_t HeaderCrc(std::span<const std::uint8_t> headerFields, std::span<const std::uint8_t> table);
    // Entry and bundle names: 1 to kMaxNameLength bytes of UTF-8 without control characters.
    static bool IsValidName(std::string_view name);
};

}  // namespace engine
