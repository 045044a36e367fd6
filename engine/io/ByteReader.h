/*
 * Walks a borrowed byte span with a single cursor. Fixed-size reads go through `Fixed`, and `Text`
 * goes through `Bytes`; both check the remaining length first, so a failed read moves neither the
 * cursor nor the output. The span's memory must outlive the reader and the views it returns.
 */
#pragma once
// Bounds-checked little-endian reads over a byte span. Every read reports failure instead of running past
// the end, so parsers of outside data can stay simple.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace engine {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t position() const { return pos_; }
    // Cannot wrap below zero, because `pos_` only advances after a length check.
    std::size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ == data_.size(); }

    bool U8(std::uint8_t& out) { return Fixed(out); }
    bool U16(std::uint16_t& out) { return Fixed(out); }
    bool U32(std::uint32_t& out) { return Fixed(out); }
    bool U64(std::uint64_t& out) { return Fixed(out); }
    bool I64(std::int64_t& out) {
        std::uint64_t u;
        if (!Fixed(u)) return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    bool F64(double& out) {
        std::uint64_t u;
        if (!Fixed(u)) return false;
        // Copies the bit pattern; a cast would convert the integer's numeric value instead.
        std::memcpy(&out, &u, sizeof out);
        return true;
    }
    // The next n bytes, without copying.
    bool Bytes(std::size_t n, std::span<const std::uint8_t>& out) {
        // Compared with what is left, not as `pos_ + n`, which could overflow for a huge `n` read
        // from the data.
        if (n > remaining()) return false;
        out = data_.subspan(pos_, n);
        pos_ += n;
        return true;
    }
    bool Text(std::size_t n, std::string_view& out) {
        std::span<const std::uint8_t> b;
        if (!Bytes(n, b)) return false;
        out = std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
        return true;
    }

private:
    template <typename T>
    bool Fixed(T& out) {
        if (sizeof(T) > remaining()) return false;
        T v = 0;
        // The bytes 34 12 give 0x1234 on a host of either byte order.
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(data_[pos_ + i]) << (8 * i));
        out = v;
        pos_ += sizeof(T);
        return true;
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

}  // namespace engine
