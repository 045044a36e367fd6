/*
 * Reads the bundle container. Parse walks the header and then the table, refuses the file at the
 * first check that fails, and returns a BundleLayout that holds positions and sizes, not data.
 * ReadEntry then takes the file bytes with one entry of that layout and yields its payload. Order
 * matters in Parse: the header CRC is checked before the flags, count and entries are interpreted,
 * and an entry's range is checked before its bytes are summed.
 */
#include "engine/assets/AssetBundleFormat.h"

#include <lz4.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "engine/io/ByteReader.h"

namespace engine {
namespace {

std::uint32_t Crc(std::span<const std::uint8_t> b) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // Entries are at most kMaxEntrySize, well inside uInt.
    return static_cast<std::uint32_t>(crc32(crc, b.data(), static_cast<uInt>(b.size())));
}

// The lead byte gives the length and the first bits of the code point; continuation bytes add six
// bits apiece. For C3 A9, C3 >> 5 is 6, so len is 2 and cp starts at 3; A9 adds hex 29, giving E9.
// A stray continuation byte or a sequence cut off by the end of the string fails.
bool ValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses code points written longer than needed, surrogates and values past 10FFFF. C0 80
        // would decode to 0, and IsValidName's control-character test looks at single bytes, so it
        // would not notice that one.
        const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

bool ReadName(ByteReader& r, std::string& out) {
    std::uint16_t n;
    std::string_view s;
    if (!r.U16(n) || !r.Text(n, s)) return false;
    out.assign(s);
    return true;
}

}  // namespace

// crc32 carries its running value from the first span into the second, so the result equals one
// CRC over both joined. AssetBundleWriter::Build uses this too, which keeps writer and parser in
// step.
std::uint32_t AssetBundleFormat::HeaderCrc(std::span<const std::uint8_t> headerFields,
                                           std::span<const std::uint8_t> table) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, headerFields.data(), static_cast<uInt>(headerFields.size()));
    crc = crc32(crc, table.data(), static_cast<uInt>(table.size()));
    return static_cast<std::uint32_t>(crc);
}

bool AssetBundleFormat::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    return ValidUtf8(name);
}

Result<BundleLayout> AssetBundleFormat::Parse(std::span<const std::uint8_t> file) {
    BundleLayout layout;
    ByteReader r(file);
    std::span<const std::uint8_t> salt, magic;
    if (!r.Bytes(4, salt) || !r.Bytes(4, magic)) return Fail("truncated bundle header");
    if (!std::equal(magic.begin(), magic.end(), kMagic.begin())) return Fail("not an asset bundle (bad magic)");
    std::uint16_t version, flags;
    std::uint32_t count, tableSize, tableCrc;
    std::uint64_t fileSize;
    if (!r.U16(version) || !r.U16(flags) || !r.U32(count) || !r.U64(fileSize) || !r.U32(tableSize) ||
        !r.U32(tableCrc)) {
        return Fail("truncated bundle header");
    }
    if (version != kVersion) return Fail("unsupported bundle version " + std::to_string(version));
    if (fileSize != file.size()) {
        return Fail("bundle size " + std::to_string(file.size()) + " differs from its header (" +
                        std::to_string(fileSize) + "): truncated or extended");
    }
    std::span<const std::uint8_t> table;
    if (!r.Bytes(tableSize, table)) return Fail("bundle table beyond the end of the file");
    // Bytes 4 to 27 run from the magic through tableSize, and the next four hold tableCrc. The
    // reads above succeeded, so the file has at least 32 bytes and subspan stays in range.
    if (HeaderCrc(file.subspan(4, 24), table) != tableCrc) return Fail("bundle header CRC mismatch");
    if ((flags & ~kFlagScene) != 0) return Fail("unknown bundle flags");
    std::copy(salt.begin(), salt.end(), layout.salt.begin());
    layout.sceneBundle = (flags & kFlagScene) != 0;
    const std::uint64_t dataStart = kHeaderSize + static_cast<std::uint64_t>(tableSize);

    // Smallest table entry: 2 (name length) + 1 (name) + 1 + 1 + 8 + 8 + 8 + 4.
    constexpr std::size_t kMinEntry = 33;
    // Bounds count by what the table could hold before reserve uses it: a 330-byte table allows at
    // most 10 entries, whatever count claims.
    if (count > kMaxEntries || count > table.size() / kMinEntry) return Fail("bundle entry count beyond its table");
    ByteReader t(table);
    if (!ReadName(t, layout.bundleName) || !IsValidName(layout.bundleName)) return Fail("bad bundle name");
    layout.entries.reserve(count);
    // Keyed by name and type together, so a texture and a sprite may share a name but two sprites
    // may not.
    std::set<std::pair<std::string, AssetType>> seen;
    for (std::uint32_t i = 0; i < count; ++i) {
        BundleEntryInfo e;
        std::uint8_t type, compression;
        if (!ReadName(t, e.name) || !t.U8(type) || !t.U8(compression) || !t.U64(e.offset) || !t.U64(e.storedSize) ||
            !t.U64(e.size) || !t.U32(e.crc)) {
            return Fail("truncated bundle table");
        }
        const std::string where = "entry " + std::to_string(i);
        if (!IsValidName(e.name)) return Fail(where + ": bad name");
        if (type == 0 || type > kLastAssetType) return Fail(where + ": unknown asset type " + std::to_string(type));
        e.type = static_cast<AssetType>(type);
        if (compression > static_cast<std::uint8_t>(EntryCompression::Lz4)) {
            return Fail(where + ": unknown compression");
        }
        e.compression = static_cast<EntryCompression>(compression);
        // offset is compared with the file size first, so the subtraction cannot wrap. In a
        // 100-byte file with offset 90, storedSize may be 10 at most.
        if (e.offset < dataStart || e.offset > file.size() || e.storedSize > file.size() - e.offset) {
            return Fail(where + ": data outside the file");
        }
        if (e.size > kMaxEntrySize) return Fail(where + ": too large");
        if (e.compression == EntryCompression::None && e.storedSize != e.size) {
            return Fail(where + ": stored size differs from size");
        }
        // LZ4 cannot expand more than about 255 times; a larger claim is a decompression bomb.
        if (e.compression == EntryCompression::Lz4 &&
            (e.storedSize == 0 || e.storedSize > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ||
             e.size > e.storedSize * 255 + 16)) {
            return Fail(where + ": implausible compressed size");
        }
        // Must follow the range check, since subspan has to stay inside the file. The sum covers
        // stored bytes, so nothing is decompressed here.
        if (Crc(file.subspan(e.offset, e.storedSize)) != e.crc) return Fail(where + " (" + e.name + "): CRC mismatch");
        if (!seen.emplace(e.name, e.type).second) return Fail(where + ": duplicate " + e.name);
        layout.entries.push_back(std::move(e));
    }
    // A wrong count shows from both sides: too high runs out of table in the loop, too low leaves
    // bytes here.
    if (!t.atEnd()) return Fail("bytes after the bundle table");
    return layout;
}

Result<std::vector<std::uint8_t>> AssetBundleFormat::ReadEntry(std::span<const std::uint8_t> file,
                                                               const BundleEntryInfo& entry) {
    // Repeats Parse's bounds because file and entry arrive separately and need not belong
    // together. The cap on size also limits the allocation below.
    if (entry.offset > file.size() || entry.storedSize > file.size() - entry.offset || entry.size > kMaxEntrySize) {
        return Fail("entry outside the bundle");
    }
    const auto stored = file.subspan(entry.offset, entry.storedSize);
    if (entry.compression == EntryCompression::None) return std::vector<std::uint8_t>(stored.begin(), stored.end());
    std::vector<std::uint8_t> out(entry.size);
    const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(stored.data()), reinterpret_cast<char*>(out.data()),
                                      static_cast<int>(stored.size()), static_cast<int>(out.size()));
    // LZ4_decompress_safe returns a negative number for malformed input. A smaller count than
    // listed would leave zero bytes at the end of out, so only an exact match passes.
    if (n < 0 || static_cast<std::uint64_t>(n) != entry.size) {
        return Fail("entry " + entry.name + " does not decompress to its size");
    }
    return out;
}

}  // namespace engine
