#include "shell/net/CProto.h"

#include "engine/core/Settings.h"
#include "shell/common/Log.h"

#include <fmt/format.h>
#include "shell/net/NetHost.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace Client {
namespace {

struct ScrambleKey {
    std::array<std::int32_t, CProto::MaskTableSize> mask{};
    std::int64_t modulus = 1;
};

ScrambleKey Load() {
    ScrambleKey key;
    const auto& settings = engine::Settings::Current();
    auto table = settings.GetIntArray("game_net.mask_table");
    if (table.size() != key.mask.size())
        vorn::Log::Error(fmt::format("game_net.mask_table holds {} entries instead of {}; missing entries are 0",
                                            table.size(), key.mask.size()));
    for (std::size_t i = 0; i < key.mask.size() && i < table.size(); ++i)
        key.mask[i] = static_cast<std::int32_t>(table[i]);
    key.modulus = settings.GetInt("game_net.checksum_modulus", 0);
    if (key.modulus <= 0) {
        vorn::Log::Error("game_net.checksum_modulus must be positive; checksums are not reduced");
        key.modulus = std::numeric_limits<std::int64_t>::max();
    }
    return key;
}

ScrambleKey& Key() {
    static ScrambleKey key = Load();
    return key;
}

}  // namespace

void CProto::ReloadSettings() { Key() = Load(); }

std::int32_t CProto::get_mask(std::int64_t index) {
    auto i = index % MaskTableSize;
    if (i < 0) i += MaskTableSize;
    return Key().mask[static_cast<std::size_t>(i)];
}

std::int64_t CProto::Modulus() { return Key().modulus; }

CProto::Bytes CProto::WrapperBytes(std::span<const std::uint8_t> body, int sendID) {
    Bytes frame(body.size() + PackVerifySize, 0);
    if (!body.empty()) std::memcpy(frame.data() + PackVerifySize, body.data(), body.size());
    enc(frame, sendID);
    return frame;
}

CProto::Bytes CProto::ProtoToBytes(std::span<const std::uint8_t> body, int sendID) { return WrapperBytes(body, sendID); }

CProto::Bytes& CProto::enc(Bytes& bytes, int sendID) {
    enc(std::span<std::uint8_t>(bytes), sendID);
    return bytes;
}

void CProto::enc(std::span<std::uint8_t> bytes, int sendID) {
    if (bytes.size() < PackVerifySize) return;
    const auto& key = Key();
    const std::int64_t seq = sendID;
    // The exact 64-bit square: sendID * sendID overflows 32 bits for |sendID| > 46340.
    std::int64_t sum = (seq * seq) % key.modulus;
    std::uint8_t* body = bytes.data() + PackVerifySize;
    const std::size_t n = bytes.size() - PackVerifySize;
    std::int64_t index = seq % MaskTableSize;
    if (index < 0) index += MaskTableSize;
    std::size_t i = 0;
    for (; i + 1 < n; i += 2) {
        const std::uint32_t w = (std::uint32_t{body[i]} << 8) | body[i + 1];
        sum += w;
        const std::uint32_t s = w + static_cast<std::uint32_t>(key.mask[static_cast<std::size_t>(index)]);
        body[i] = static_cast<std::uint8_t>(s >> 8);
        body[i + 1] = static_cast<std::uint8_t>(s);
        if (++index == MaskTableSize) index = 0;
    }
    if (i < n) {
        sum += body[i];
        body[i] = static_cast<std::uint8_t>(body[i] + static_cast<std::uint32_t>(key.mask[static_cast<std::size_t>(index)]));
    }
    bytes[0] = static_cast<std::uint8_t>(sum >> 8);
    bytes[1] = static_cast<std::uint8_t>(sum);
}

int CProto::UnWrapperBytes(std::span<const std::uint8_t> buffer, int recvLen) {
    if (buffer.data() == nullptr || recvLen < 3 || buffer.size() < static_cast<std::size_t>(recvLen)) return -1;
    const int length = (buffer[0] << 8) | buffer[1];
    if (recvLen < length + 2) return -1;
    return length;
}

int CProto::BytesToProto(std::span<std::uint8_t> buffer, std::uint8_t socketType, int& recvLen) {
    const int length = UnWrapperBytes(buffer, recvLen);
    if (length < 0) return -1;
    Bytes body(buffer.begin() + 2, buffer.begin() + 2 + length);
    recvLen -= length + 2;
    std::memmove(buffer.data(), buffer.data() + length + 2, static_cast<std::size_t>(recvLen));
    if (body.empty()) return 0;
    const int type = body[0];
    if (type == static_cast<int>(PType::buff)) vorn::NetHost::ListenerToc(body, socketType);
    else if (type == static_cast<int>(PType::pong)) vorn::NetHost::HeartBeatToc(body, socketType);
    return type;
}

void CProto::dec(std::span<std::uint8_t> bytes, int code) {
    if (bytes.size() < 2) return;
    const std::size_t count = (std::size_t{bytes[0]} << 8) | bytes[1];
    // A count beyond the frame descrambles only what is there; the checksum is then missing.
    const std::size_t end = std::min(count, bytes.size());
    std::int64_t sum = code;
    for (std::size_t i = 0; i + 2 < end; ++i) {
        bytes[i + 2] = static_cast<std::uint8_t>(bytes[i + 2] - static_cast<std::uint32_t>(get_mask(static_cast<std::int64_t>(i))));
        if (code != 0) sum += bytes[i + 2];
    }
    if (code == 0 || end <= 2) return;
    const int type = bytes[2];
    if (type == static_cast<int>(PType::ping) || type == static_cast<int>(PType::pong)) return;
    const bool hasChecksum = count + 1 < bytes.size();
    const int stored = hasChecksum ? ((bytes[count] << 8) | bytes[count + 1]) : -1;
    if (stored != static_cast<int>(sum & 0xFFFF)) bytes[2] = 100;
}

namespace {
template <typename U>
CProto::Bytes BigEndian(U value) {
    CProto::Bytes out(sizeof(U));
    for (std::size_t i = 0; i < sizeof(U); ++i) out[i] = static_cast<std::uint8_t>(value >> ((sizeof(U) - 1 - i) * 8));
    return out;
}
}  // namespace

CProto::Bytes CProto::BitConvertToBytes(std::int32_t value) { return BigEndian(static_cast<std::uint32_t>(value)); }
CProto::Bytes CProto::BitConvertToBytes(std::int16_t value) { return BigEndian(static_cast<std::uint16_t>(value)); }
CProto::Bytes CProto::BitConvertToBytes(std::int64_t value) { return BigEndian(static_cast<std::uint64_t>(value)); }
CProto::Bytes CProto::BitConvertToBytes(float value) { return BigEndian(std::bit_cast<std::uint32_t>(value)); }
CProto::Bytes CProto::BitConvertToBytes(double value) { return BigEndian(std::bit_cast<std::uint64_t>(value)); }

}  // namespace Client
