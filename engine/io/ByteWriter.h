/*
 * Collects values at the end of one owned vector, lowest byte first whatever the host's byte
 * order. Sizes known only later are written as placeholders and overwritten through the patch
 * methods, using an offset noted from `size()` beforehand.
 */
#pragma once
// Little-endian appends to a growing byte buffer; the counterpart of ByteReader.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class ByteWriter {
public:
    std::vector<std::uint8_t>& buffer() { return out_; }
    // Moves the storage out, so the writer is empty afterwards and offsets noted earlier no longer
    // apply.
    std::vector<std::uint8_t> Take() { return std::move(out_); }
    std::size_t size() const { return out_.size(); }

    void U8(std::uint8_t v) { out_.push_back(v); }
    void U16(std::uint16_t v) { Fixed(v); }
    void U32(std::uint32_t v) { Fixed(v); }
    void U64(std::uint64_t v) { Fixed(v); }
    void I64(std::int64_t v) { Fixed(static_cast<std::uint64_t>(v)); }
    void F64(double v) {
        std::uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        Fixed(u);
    }
    void Bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void Text(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
    // Overwrites a value written earlier (sizes and offsets known only later).
    void PatchU32(std::size_t at, std::uint32_t v) { Patch(at, v); }
    void PatchU64(std::size_t at, std::uint64_t v) { Patch(at, v); }

private:
    template <typename T>
    void Fixed(T v) {
        // A 16-bit 0x1234 is appended as 34 12.
        for (std::size_t i = 0; i < sizeof(T); ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    template <typename T>
    void Patch(std::size_t at, T v) {
        // Overwrites in place and never grows the buffer: `at + sizeof(T)` must not exceed
        // `size()`.
        for (std::size_t i = 0; i < sizeof(T); ++i) out_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

    std::vector<std::uint8_t> out_;
};

}  // namespace engine
