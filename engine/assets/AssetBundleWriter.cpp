/*
 * Collects encoded assets and lays them out as one bundle file in the form
 * AssetBundleFormat::Parse accepts. Add encodes and, where it helps, compresses a payload at once,
 * so Build only assembles bytes and can be called repeatedly. Build writes the table first with
 * placeholder offsets, because data positions depend on the finished table's size, then the
 * header, table and data.
 */
#include "engine/assets/AssetBundleWriter.h"

#include <lz4.h>
#include <zlib.h>

#include <random>

#include "engine/assets/AssetBundleFormat.h"
#include "engine/io/ByteWriter.h"

namespace engine {
Status AssetBundleWriter::Add(std::string name, AssetType type, const AssetValue& payload, bool compress) {
    if (!AssetBundleFormat::IsValidName(name)) return Fail("bad asset name: " + name);
    if (type == AssetType::Any || static_cast<std::uint8_t>(type) > kLastAssetType) return Fail("bad asset type for " + name);
    for (const auto& e : entries_) {
        if (e.name == name && e.type == type) return Fail("duplicate asset " + name);
    }
    std::vector<std::uint8_t> raw = payload.Encode();
    if (raw.size() > AssetBundleFormat::kMaxEntrySize) return Fail("asset too large: " + name);
    Pending p{std::move(name), type, false, raw.size(), {}};
    // An empty payload stays uncompressed, since Parse refuses an LZ4 entry with no stored bytes.
    if (compress && !raw.empty()) {
        // LZ4_compressBound gives the worst-case output size, so incompressible data still fits.
        // The size check above keeps the casts to int in range.
        std::vector<std::uint8_t> packed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(raw.size()))));
        const int n = LZ4_compress_default(reinterpret_cast<const char*>(raw.data()), reinterpret_cast<char*>(packed.data()),
                                           static_cast<int>(raw.size()), static_cast<int>(packed.size()));
        // Kept only when it saves space.
        if (n > 0 && static_cast<std::size_t>(n) < raw.size()) {
            packed.resize(static_cast<std::size_t>(n));
            p.lz4 = true;
            p.stored = std::move(packed);
        }
    }
    if (!p.lz4) p.stored = std::move(raw);
    entries_.push_back(std::move(p));
    return {};
}

std::vector<std::uint8_t> AssetBundleWriter::Build() const {
    if (!AssetBundleFormat::IsValidName(bundleName_)) return {};
    ByteWriter table;
    table.U16(static_cast<std::uint16_t>(bundleName_.size()));
    table.Text(bundleName_);
    std::vector<std::size_t> offsetSlots;
    for (const auto& e : entries_) {
        table.U16(static_cast<std::uint16_t>(e.name.size()));
        table.Text(e.name);
        table.U8(static_cast<std::uint8_t>(e.type));
        table.U8(static_cast<std::uint8_t>(e.lz4 ? EntryCompression::Lz4 : EntryCompression::None));
        offsetSlots.push_back(table.size());
        table.U64(0);
        table.U64(e.stored.size());
        table.U64(e.size);
        table.U32(static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), e.stored.data(), static_cast<uInt>(e.stored.size()))));
    }
    // Data starts right after the table. With bundle name "ab" and entries "x" and "y", the table
    // is 4 + 33 + 33 = 70 bytes; stored sizes of 10 and 20 then give offsets 102 and 112, and the
    // loop leaves offset at 132, the file size written in the header.
    std::uint64_t offset = AssetBundleFormat::kHeaderSize + table.size();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        table.PatchU64(offsetSlots[i], offset);
        offset += entries_[i].stored.size();
    }
    const auto& t = table.buffer();

    ByteWriter out;
    out.buffer().reserve(static_cast<std::size_t>(offset));
    out.Bytes(salt_);
    out.Bytes(AssetBundleFormat::kMagic);
    out.U16(AssetBundleFormat::kVersion);
    out.U16(scene_ ? AssetBundleFormat::kFlagScene : 0);
    out.U32(static_cast<std::uint32_t>(entries_.size()));
    out.U64(offset);
    out.U32(static_cast<std::uint32_t>(t.size()));
    // out holds exactly 28 bytes here, so this covers the magic through the table size. Adding or
    // reordering header fields must keep that range equal to the one Parse sums.
    out.U32(AssetBundleFormat::HeaderCrc(std::span<const std::uint8_t>(out.buffer()).subspan(4, 24), t));
    out.Bytes(t);
    for (const auto& e : entries_) out.Bytes(e.stored);
    return out.Take();
}

std::array<std::uint8_t, 4> AssetBundleWriter::SaltFor(std::string_view bundleName, std::uint64_t seed) {
    // FNV-1a of the name: a fixed, portable hash (std::hash may differ between libraries).
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bundleName) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // The standard fixes this generator's output for a given seed, so equal name and seed give the
    // same salt on every platform. The low four bytes of the first draw are used, lowest first.
    std::mt19937_64 gen(h ^ seed);
    const std::uint64_t v = gen();
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

}  // namespace engine
