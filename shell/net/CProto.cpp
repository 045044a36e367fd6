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
    // The table cut to what one step adds (a word for enc, a byte for dec), written twice over so a block of
    // 128 steps starting at any entry reads it without wrapping.
    std::array<std::uint16_t, 2 * CProto::MaskTableSize> wordMask{};
    std::array<std::uint8_t, 2 * CProto::MaskTableSize> byteMask{};
    std::int64_t modulus = 1;
};

// Blocks of 16 bytes with the compiler's portable vector types (SSE2, NEON and wasm SIMD alike), and of 32
// bytes on x86-64 processors with AVX2 (chosen at run time). The checksum keeps only its low 16 bits, so
// sums run in 16-bit lanes that may wrap.
using U16x8 = std::uint16_t __attribute__((vector_size(16)));
using U8x16 = std::uint8_t __attribute__((vector_size(16)));
using U16x16 = std::uint16_t __attribute__((vector_size(32)));
using U8x32 = std::uint8_t __attribute__((vector_size(32)));
constexpr std::size_t kLaneBytes = 16;

template <std::size_t Bytes>
struct Lanes;
template <>
struct Lanes<16> {
    using Words = U16x8;
    using Octets = U8x16;
};
template <>
struct Lanes<32> {
    using Words = U16x16;
    using Octets = U8x32;
};

// The 32-byte instances are only ever inlined into the AVX2 functions below, so no vector crosses a call.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

template <typename V>
[[gnu::always_inline]] inline V LoadLanes(const void* from) {
    V v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

template <typename V>
[[gnu::always_inline]] inline void StoreLanes(void* to, const V& v) {
    std::memcpy(to, &v, sizeof v);
}

template <typename V>
[[gnu::always_inline]] inline std::uint16_t LaneSum(const V& v) {
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < sizeof(V) / 2; ++i) sum = static_cast<std::uint16_t>(sum + v[i]);
    return sum;
}

// `words` (a multiple of 8) big-endian words at `body`, word j plus mask entry j mod 128 (`mask` holds the
// entries from the frame's start entry on, twice over); returns the sum of the original words.
template <std::size_t Bytes>
[[gnu::always_inline]] inline std::uint16_t ScrambleWordsWith(std::uint8_t* body, std::size_t words,
                                                             const std::uint16_t* mask) {
    using V = typename Lanes<Bytes>::Words;
    constexpr std::size_t step = Bytes / 2;
    V sum{};
    std::size_t j = 0;
    for (; j + CProto::MaskTableSize <= words; j += CProto::MaskTableSize) {
        for (std::size_t k = 0; k < CProto::MaskTableSize; k += step) {
            const auto raw = LoadLanes<V>(body + 2 * (j + k));
            const V word = (raw << 8) | (raw >> 8);
            sum += word;
            const V out = word + LoadLanes<V>(mask + k);
            StoreLanes(body + 2 * (j + k), (out << 8) | (out >> 8));
        }
    }
    for (; j + step <= words; j += step) {
        const auto raw = LoadLanes<V>(body + 2 * j);
        const V word = (raw << 8) | (raw >> 8);
        sum += word;
        const V out = word + LoadLanes<V>(mask + j % CProto::MaskTableSize);
        StoreLanes(body + 2 * j, (out << 8) | (out >> 8));
    }
    std::uint16_t total = LaneSum(sum);
    if constexpr (Bytes > kLaneBytes) {
        // The remaining 8 words, if any; the table holds them without wrapping (j mod 128 is at most 120).
        if (j < words) total = static_cast<std::uint16_t>(total + ScrambleWordsWith<kLaneBytes>(body + 2 * j, words - j, mask + j % CProto::MaskTableSize));
    }
    return total;
}

// `count` (a multiple of 16) bytes, byte i minus mask entry i mod 128; returns the sum of the restored bytes.
template <std::size_t Bytes>
[[gnu::always_inline]] inline std::uint16_t DescrambleBytesWith(std::uint8_t* bytes, std::size_t count,
                                                               const std::uint8_t* mask) {
    using V = typename Lanes<Bytes>::Words;
    using B = typename Lanes<Bytes>::Octets;
    V sum{};
    std::size_t i = 0;
    for (; i + CProto::MaskTableSize <= count; i += CProto::MaskTableSize) {
        for (std::size_t k = 0; k < CProto::MaskTableSize; k += Bytes) {
            const B out = LoadLanes<B>(bytes + i + k) - LoadLanes<B>(mask + k);
            StoreLanes(bytes + i + k, out);
            const auto wide = (V)out;  // the same bytes seen as lanes of 16 bits
            sum += (wide & 0xFF) + (wide >> 8);
        }
    }
    for (; i + Bytes <= count; i += Bytes) {
        const B out = LoadLanes<B>(bytes + i) - LoadLanes<B>(mask + i % CProto::MaskTableSize);
        StoreLanes(bytes + i, out);
        const auto wide = (V)out;
        sum += (wide & 0xFF) + (wide >> 8);
    }
    std::uint16_t total = LaneSum(sum);
    if constexpr (Bytes > kLaneBytes) {
        if (i < count) total = static_cast<std::uint16_t>(total + DescrambleBytesWith<kLaneBytes>(bytes + i, count - i, mask + i % CProto::MaskTableSize));
    }
    return total;
}

std::uint16_t ScrambleWords16(std::uint8_t* body, std::size_t words, const std::uint16_t* mask) {
    return ScrambleWordsWith<16>(body, words, mask);
}
std::uint16_t DescrambleBytes16(std::uint8_t* bytes, std::size_t count, const std::uint8_t* mask) {
    return DescrambleBytesWith<16>(bytes, count, mask);
}

using ScrambleFn = std::uint16_t (*)(std::uint8_t*, std::size_t, const std::uint16_t*);
using DescrambleFn = std::uint16_t (*)(std::uint8_t*, std::size_t, const std::uint8_t*);

#if defined(__x86_64__)
[[gnu::target("avx2")]] std::uint16_t ScrambleWords32(std::uint8_t* body, std::size_t words, const std::uint16_t* mask) {
    return ScrambleWordsWith<32>(body, words, mask);
}
[[gnu::target("avx2")]] std::uint16_t DescrambleBytes32(std::uint8_t* bytes, std::size_t count, const std::uint8_t* mask) {
    return DescrambleBytesWith<32>(bytes, count, mask);
}
bool HasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

struct Kernels {
    ScrambleFn scramble;
    DescrambleFn descramble;
};

const Kernels& Chosen() {
#if defined(__x86_64__)
    static const Kernels kernels = HasAvx2() ? Kernels{ScrambleWords32, DescrambleBytes32}
                                             : Kernels{ScrambleWords16, DescrambleBytes16};
#else
    static const Kernels kernels{ScrambleWords16, DescrambleBytes16};
#endif
    return kernels;
}

ScrambleKey Load() {
    ScrambleKey key;
    const auto& settings = engine::Settings::Current();
    auto table = settings.GetIntArray("game_net.mask_table");
    if (table.size() != key.mask.size())
        vorn::Log::Error(fmt::format("game_net.mask_table holds {} entries instead of {}; missing entries are 0",
                                            table.size(), key.mask.size()));
    for (std::size_t i = 0; i < key.mask.size() && i < table.size(); ++i)
        key.mask[i] = static_cast<std::int32_t>(table[i]);
    for (std::size_t i = 0; i < key.wordMask.size(); ++i) {
        key.wordMask[i] = static_cast<std::uint16_t>(key.mask[i % key.mask.size()]);
        key.byteMask[i] = static_cast<std::uint8_t>(key.mask[i % key.mask.size()]);
    }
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
    // Word j of the body takes entry (index + j) mod 128, so every block of 128 words starts at `index` again.
    const std::uint16_t* mask = key.wordMask.data() + index;
    const std::size_t words = n / 2;
    const std::size_t vectorEnd = words / 8 * 8;
    sum += Chosen().scramble(body, vectorEnd, mask);
    for (std::size_t j = vectorEnd; j < words; ++j) {
        const std::uint32_t w = (std::uint32_t{body[2 * j]} << 8) | body[2 * j + 1];
        sum += w;
        const std::uint32_t s = w + mask[j % MaskTableSize];
        body[2 * j] = static_cast<std::uint8_t>(s >> 8);
        body[2 * j + 1] = static_cast<std::uint8_t>(s);
    }
    if (n % 2 != 0) {
        sum += body[n - 1];
        body[n - 1] = static_cast<std::uint8_t>(body[n - 1] + mask[words % MaskTableSize]);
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
    if (end <= 2) return;
    // Body byte i takes entry i mod 128: blocks of 128 bytes all start at entry 0.
    const std::uint8_t* mask = Key().byteMask.data();
    std::uint8_t* body = bytes.data() + 2;
    const std::size_t n = end - 2;
    std::int64_t sum = code;
    const std::size_t vectorEnd = n / kLaneBytes * kLaneBytes;
    sum += Chosen().descramble(body, vectorEnd, mask);
    for (std::size_t i = vectorEnd; i < n; ++i) {
        body[i] = static_cast<std::uint8_t>(body[i] - mask[i % MaskTableSize]);
        sum += body[i];
    }
    if (code == 0) return;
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
CProto::Bytes CProto::BitConvertToBytes(float value) { return BigEndian(engine::compat::bit_cast<std::uint32_t>(value)); }
CProto::Bytes CProto::BitConvertToBytes(double value) { return BigEndian(engine::compat::bit_cast<std::uint64_t>(value)); }

}  // namespace Client
