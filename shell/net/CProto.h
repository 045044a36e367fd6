#pragma once
// The bytes exchanged with the game server: checksummed and scrambled outgoing frames, the length-prefixed
// records of the receive buffer and their dispatch to the Lua host, and a field encoder (big-endian).
// The scramble table and the checksum modulus are settings shared with the game server ([game_net]).
#include <bit>
#include <cstdint>
#include <optional>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/compat/BitCast.h"

namespace Client {

class CProto {
public:
    using Bytes = std::vector<std::uint8_t>;

    enum class PType : int { none = -1, connect = 2, buff = 3, json = 4, ping = 5, pong = 6 };

    static constexpr int PackHeadSize = 0;
    static constexpr int PackVerifySize = 2;
    static constexpr int MaskTableSize = 128;

    // Entry index mod 128 of the scramble table (mathematical modulo, so a negative sequence number from a
    // misbehaving server still has an entry).
    static std::int32_t get_mask(std::int64_t index);
    // The checksum modulus M.
    static std::int64_t Modulus();
    // Reads the table and M from the settings again (they are read once, on first use).
    static void ReloadSettings();

    // A new frame: 2 checksum bytes + body, scrambled for sequence number sendID.
    static Bytes WrapperBytes(std::span<const std::uint8_t> body, int sendID);
    static Bytes ProtoToBytes(std::span<const std::uint8_t> body, int sendID);
    // Scrambles bytes[2..] in place and writes the checksum into bytes 0 and 1. Fewer than 2 bytes: untouched.
    static Bytes& enc(Bytes& bytes, int sendID);
    static void enc(std::span<std::uint8_t> bytes, int sendID);

    // Length of the first record of buffer[0, recvLen), or -1 when no whole record is there.
    static int UnWrapperBytes(std::span<const std::uint8_t> buffer, int recvLen);
    // Cuts the first record out (the rest moves to the front, recvLen shrinks), hands type 3 to the Lua
    // host's packet callback and type 6 to its heartbeat callback, and returns the type byte; -1 when no
    // whole record is there. An empty record is consumed and returns 0 (no packet type).
    static int BytesToProto(std::span<std::uint8_t> buffer, std::uint8_t socketType, int& recvLen);
    // Descrambles a frame laid out as [count C, 2 bytes][body to C-1][checksum, 2 bytes] in place. With a
    // code, a checksum that does not match (or is missing) turns the type byte into 100.
    static void dec(std::span<std::uint8_t> bytes, int code);

    // Field encoder: appends the value's bytes. False (and the stream back as it was) when a length does
    // not fit its 2 bytes. Records take part through `auto ProtoFields() const { return std::tie(a, b); }`
    // (their fields in declaration order); a null pointer or empty optional is a missing value (length 0).
    template <typename T>
    static bool Encoder(Bytes& stream, const T& value) {
        return Transaction(stream, [&] { return EncodeValue(stream, value); });
    }
    template <typename T>
    static bool Encode(Bytes& stream, const T& value) {
        return Encoder<T>(stream, value);
    }
    // Every field of the record, in order, without a length in front.
    template <typename T>
    static bool EncodeProto(Bytes& stream, const T& record) {
        return Transaction(stream, [&] { return EncodeFields(stream, record); });
    }

    static Bytes BitConvertToBytes(std::int32_t value);
    static Bytes BitConvertToBytes(std::int16_t value);
    static Bytes BitConvertToBytes(std::int64_t value);
    static Bytes BitConvertToBytes(float value);
    static Bytes BitConvertToBytes(double value);

private:
    template <typename T>
    struct IsVector : std::false_type {};
    template <typename T, typename A>
    struct IsVector<std::vector<T, A>> : std::true_type {};
    template <typename T>
    struct IsOptional : std::false_type {};
    template <typename T>
    struct IsOptional<std::optional<T>> : std::true_type {};
    template <typename T>
    struct IsSharedPtr : std::false_type {};
    template <typename T>
    struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
    template <typename T>
    static constexpr bool IsRecord = requires(const T& t) { t.ProtoFields(); };

    template <typename F>
    static bool Transaction(Bytes& stream, F&& f) {
        const auto mark = stream.size();
        if (f()) return true;
        stream.resize(mark);
        return false;
    }

    template <typename U>
    static void PutBigEndian(Bytes& stream, U value) {
        for (int shift = (sizeof(U) - 1) * 8; shift >= 0; shift -= 8)
            stream.push_back(static_cast<std::uint8_t>(value >> shift));
    }

    static bool PutLength(Bytes& stream, std::size_t length) {
        if (length > 0xFFFF) return false;
        PutBigEndian(stream, static_cast<std::uint16_t>(length));
        return true;
    }

    // A nested value with its own 2-byte length in front.
    template <typename F>
    static bool WithLength(Bytes& stream, F&& body) {
        const auto at = stream.size();
        stream.push_back(0);
        stream.push_back(0);
        if (!body()) return false;
        const auto length = stream.size() - at - 2;
        if (length > 0xFFFF) return false;
        stream[at] = static_cast<std::uint8_t>(length >> 8);
        stream[at + 1] = static_cast<std::uint8_t>(length);
        return true;
    }

    template <typename T>
    static bool EncodeFields(Bytes& stream, const T& record) {
        return std::apply([&](const auto&... field) { return (EncodeValue(stream, field) && ...); },
                          record.ProtoFields());
    }

    template <typename T>
    static bool EncodeValue(Bytes& stream, const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            stream.push_back(value ? 1 : 0);
        } else if constexpr (std::is_same_v<T, std::uint8_t>) {
            stream.push_back(value);
            stream.push_back(0);
        } else if constexpr (std::is_same_v<T, std::int16_t>) {
            PutBigEndian(stream, static_cast<std::uint16_t>(value));
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            PutBigEndian(stream, static_cast<std::uint32_t>(value));
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            PutBigEndian(stream, static_cast<std::uint64_t>(value));
        } else if constexpr (std::is_same_v<T, float>) {
            PutBigEndian(stream, engine::compat::bit_cast<std::uint32_t>(value));
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!PutLength(stream, value.size())) return false;
            stream.insert(stream.end(), value.begin(), value.end());
        } else if constexpr (std::is_same_v<T, Bytes>) {
            if (!PutLength(stream, value.size())) return false;
            stream.insert(stream.end(), value.begin(), value.end());
        } else if constexpr (IsVector<T>::value) {
            return WithLength(stream, [&] {
                for (const auto& element : value)
                    if (!EncodeValue(stream, element)) return false;
                return true;
            });
        } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value || std::is_pointer_v<T>) {
            if (!value) return PutLength(stream, 0);
            return EncodeValue(stream, *value);
        } else if constexpr (IsRecord<T>) {
            return WithLength(stream, [&] { return EncodeFields(stream, value); });
        } else {
            static_assert(sizeof(T) == 0, "CProto cannot encode this field type");
        }
        return true;
    }
};

}  // namespace Client
