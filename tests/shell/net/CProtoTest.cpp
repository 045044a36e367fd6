/*
 * Checks the game protocol's byte formats in both directions against fixed bytes. Outgoing bodies
 * become frames of a two-byte checksum and a masked body; incoming data is either cut into
 * length-prefixed records and handed to the NetHost callbacks, or unmasked and checked by dec.
 * Field encoding is tested apart from framing, by appending values to a byte stream. The expected
 * bytes hold only for the test key that SetUp installs, and the fixture collects what the
 * callbacks deliver.
 */
#include "shell/net/CProto.h"

#include "shell/net/NetHost.h"
#include "tests/shell/net/NetTestKey.h"

#include <gtest/gtest.h>

#include <limits>

using Client::CProto;
using Bytes = CProto::Bytes;

namespace {

// The callbacks capture the fixture, so TearDown has to reset NetHost before the fixture is
// destroyed.
class CProtoTest : public ::testing::Test {
protected:
    void SetUp() override {
        nettest::UseTestKey();
        vorn::NetHost::Reset();
        vorn::NetHost::SetListenerToc([this](const Bytes& b, unsigned t) { packets.push_back({b, t}); });
        vorn::NetHost::SetHeartBeatToc([this](const Bytes& b, unsigned t) { hearts.push_back({b, t}); });
    }
    void TearDown() override { vorn::NetHost::Reset(); }

    struct Delivered {
        Bytes bytes;
        unsigned socketType;
    };
    // Records of type 3 arrive in packets and those of type 6 in hearts, each with the socket type
    // passed to BytesToProto.
    std::vector<Delivered> packets, hearts;
};

struct FrameCase {
    const char* name;
    Bytes body;
    int sendID;
    Bytes frame;
};

// The checksum is the squared number mod 65521 plus the plain body read as big-endian words, cut
// to 16 bits. For the odd body that is 1 + 0x0310 + 0x20 = 0x0331. The first word then becomes
// 0x0310 + 0xD031 = 0xD341, where 0xD031 is the low half of entry 1. Each further word uses the
// next entry.
TEST_F(CProtoTest, FramesMatchFixedBytes) {
    const FrameCase cases[] = {
        // [2] numbered 0: checksum 2, body (2 + mask(0)) mod 256.
        {"connect frame", {2}, 0, {0x00, 0x02, 0x7A}},
        // Odd body: the last byte gets a single-byte addition and its plain value goes into the sum.
        {"odd body", {3, 0x10, 0x20}, 1, {0x03, 0x31, 0xD3, 0x41, 0x0A}},
        // 100000^2 = 10^10 mod 65521 = 53938; a 32-bit square would give 53488.
        {"square beyond 32 bits, empty body", {}, 100000, {0xD2, 0xB2}},
        {"square beyond 32 bits, index 100000 mod 128 = 32", {3, 0x10}, 100000, {0xD5, 0xC2, 0x90, 0xA8}},
        // Words 0, 1, 2 of frame 126 use entries 126, 127, 0.
        {"index wraps after entry 127", {0, 0, 0, 0, 0, 0}, 126, {0x3E, 0x04, 0x3F, 0x86, 0xB9, 0x3F, 0x56, 0x78}},
        // A negative number (from a server announcing a negative base) uses entry -1 mod 128 = 127.
        {"negative sequence number", {0, 0}, -1, {0x00, 0x01, 0xB9, 0x3F}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CProto::WrapperBytes(c.body, c.sendID), c.frame) << c.name;
        EXPECT_EQ(CProto::ProtoToBytes(c.body, c.sendID), c.frame) << c.name;
    }
}

TEST_F(CProtoTest, WordsBeyond128UseTheTableAgain) {
    Bytes body(260, 0);  // 130 words numbered from 0: words 128 and 129 use entries 0 and 1.
    auto frame = CProto::WrapperBytes(body, 0);
    ASSERT_EQ(frame.size(), 262u);
    // A body of zeros leaves the bare mask in the frame. The last six bytes are words 127, 128 and
    // 129, thus entries 127, 0 and 1.
    EXPECT_EQ(Bytes(frame.end() - 6, frame.end()), (Bytes{0xB9, 0x3F, 0x56, 0x78, 0xD0, 0x31}));
}

TEST_F(CProtoTest, EncScramblesInPlaceAndLeavesTinyArraysAlone) {
    // The first two bytes are room for the checksum, so whatever they hold is overwritten. An
    // array too short for a checksum stays as it is.
    Bytes frame{0xEE, 0xEE, 2};
    const auto* data = frame.data();
    auto& same = CProto::enc(frame, 0);
    EXPECT_EQ(&same, &frame);
    EXPECT_EQ(same.data(), data);
    EXPECT_EQ(frame, (Bytes{0x00, 0x02, 0x7A}));
    Bytes one{9};
    CProto::enc(one, 5);
    EXPECT_EQ(one, Bytes{9});
}

TEST_F(CProtoTest, MaskLookupWrapsBothWays) {
    EXPECT_EQ(CProto::get_mask(0), 0x12345678);
    EXPECT_EQ(CProto::get_mask(128), 0x12345678);
    EXPECT_EQ(CProto::get_mask(-128), 0x12345678);
    // In C++ -1 % 128 is -1, so a plain remainder would point in front of the table; negative
    // numbers must be brought back into 0 to 127.
    EXPECT_EQ(CProto::get_mask(-1), CProto::get_mask(127));
    EXPECT_EQ(CProto::Modulus(), 65521);
}

// The result is the body length from the two-byte header, here 3, once 2 + 3 = 5 bytes have been
// received, and -1 before that. recvLen says how much of the buffer is valid, but it may not
// exceed the buffer itself.
TEST_F(CProtoTest, UnWrapperBytesNeedsAWholeRecord) {
    const Bytes buf{0x00, 0x03, 3, 1, 2, 0xFF};
    struct Case {
        const char* name;
        std::span<const std::uint8_t> buffer;
        int recvLen;
        int expected;
    } cases[] = {
        {"missing buffer", {}, 5, -1},
        {"fewer than 3 bytes", buf, 2, -1},
        {"buffer shorter than recvLen", std::span(buf).first(4), 5, -1},
        {"record not complete", buf, 4, -1},
        {"exactly one record", buf, 5, 3},
        {"record and more", buf, 6, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(CProto::UnWrapperBytes(c.buffer, c.recvLen), c.expected) << c.name;
}

TEST_F(CProtoTest, OneAndAHalfRecordsDispatchTheFirstAndKeepThePartOne) {
    Bytes buf{0x00, 0x03, 3, 0xAA, 0xBB, 0x00, 0x04, 3, 0xCC, 0xEE, 0xEE};
    int recvLen = 9;  // the second record has 2 of its 4 body bytes
    // One call takes one record and returns its type byte. The 5 bytes used are dropped, the
    // remaining 9 - 5 = 4 move to the front and recvLen is updated, so the next read can be
    // appended there. The two 0xEE bytes lie beyond recvLen and don't count as received.
    EXPECT_EQ(CProto::BytesToProto(buf, 7, recvLen), 3);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].bytes, (Bytes{3, 0xAA, 0xBB}));
    EXPECT_EQ(packets[0].socketType, 7u);
    EXPECT_EQ(recvLen, 4);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 4), (Bytes{0x00, 0x04, 3, 0xCC}));
    // The second record needs 2 + 4 = 6 bytes and only 4 are there, so buffer length and callbacks
    // stay untouched.
    EXPECT_EQ(CProto::BytesToProto(buf, 7, recvLen), -1);
    EXPECT_EQ(recvLen, 4);
    EXPECT_EQ(packets.size(), 1u);
}

TEST_F(CProtoTest, DispatchByTypeByte) {
    struct Case {
        Bytes record;
        int type;
        std::size_t packets, hearts;
    } cases[] = {
        {{0x00, 0x01, 5}, 5, 0, 0},        // ping: consumed silently
        {{0x00, 0x02, 6, 9}, 6, 0, 1},     // pong: heartbeat callback
        {{0x00, 0x02, 4, 1}, 4, 0, 0},     // json: defined, not dispatched
        {{0x00, 0x02, 200, 1}, 200, 0, 0}, // unknown: returned, dropped
        {{0x00, 0x00, 0x00, 0x01, 3}, 0, 0, 0},  // empty record: consumed, no type
    };
    for (auto& c : cases) {
        packets.clear();
        hearts.clear();
        Bytes buf = c.record;
        int recvLen = static_cast<int>(buf.size());
        EXPECT_EQ(CProto::BytesToProto(buf, 1, recvLen), c.type);
        EXPECT_EQ(packets.size(), c.packets);
        EXPECT_EQ(hearts.size(), c.hearts);
        // The empty record uses up just its two header bytes, 5 - 2 = 3, and the complete record
        // behind it is left for the next call.
        EXPECT_EQ(recvLen, c.type == 0 ? 3 : 0);
    }
    ASSERT_TRUE(hearts.empty());
}

TEST_F(CProtoTest, DecRestoresTheBodyAndMarksDamage) {
    // Count 4, body [3, 0x41] scrambled per byte from entry 0, checksum 7 + 3 + 0x41 = 0x4B.
    const Bytes frame{0x00, 0x04, 0x7B, 0x72, 0x00, 0x4B};
    // The count includes its own two bytes but not the checksum. Body bytes are unmasked one at a
    // time with the low byte of entries 0, 1 and so on: 0x7B - 0x78 = 3 and 0x72 - 0x31 = 0x41.
    Bytes ok = frame;
    CProto::dec(ok, 7);
    EXPECT_EQ(ok, (Bytes{0x00, 0x04, 3, 0x41, 0x00, 0x4B}));

    Bytes damaged = frame;
    damaged[3] ^= 0x01;
    CProto::dec(damaged, 7);
    // The flipped bit turns 0x41 into 0x42, the sum becomes 0x4C instead of 0x4B, and the type
    // byte is replaced by 100 to mark the frame.
    EXPECT_EQ(damaged[2], 100);

    Bytes noCode = frame;
    noCode[3] ^= 0x01;
    CProto::dec(noCode, 0);  // without a code nothing is checked
    EXPECT_EQ(noCode[2], 3);

    // Heartbeat types are never marked.
    Bytes ping{0x00, 0x03, static_cast<std::uint8_t>(5 + 0x78), 0x00, 0x00};
    // The checksum of 0 doesn't match 7 + 5, yet the type stays 5.
    CProto::dec(ping, 7);
    EXPECT_EQ(ping[2], 5);

    // A count beyond the frame: what is there is descrambled, the missing checksum marks it.
    Bytes truncated{0x10, 0x00, 0x7B, 0x72};
    CProto::dec(truncated, 7);
    EXPECT_EQ(truncated, (Bytes{0x10, 0x00, 100, 0x41}));
}

// Byte-pair and byte-at-a-time references written from the frame rules, against which the block-wise enc and
// dec are checked for every length around the 8-word and 128-entry block edges.
Bytes ReferenceEnc(Bytes bytes, int sendID) {
    // 64 bits are needed before squaring: 100000 squared no longer fits in 32.
    const std::int64_t seq = sendID;
    std::int64_t sum = (seq * seq) % CProto::Modulus();
    std::int64_t index = sendID;
    std::size_t i = 2;
    for (; i + 1 < bytes.size(); i += 2, ++index) {
        const std::uint32_t w = (std::uint32_t{bytes[i]} << 8) | bytes[i + 1];
        sum += w;
        // The mask is added to the whole word, so a carry from the low byte reaches the high byte.
        // Adding byte by byte would give other results.
        const std::uint32_t s = w + static_cast<std::uint32_t>(CProto::get_mask(index));
        bytes[i] = static_cast<std::uint8_t>(s >> 8);
        bytes[i + 1] = static_cast<std::uint8_t>(s);
    }
    if (i < bytes.size()) {
        sum += bytes[i];
        bytes[i] = static_cast<std::uint8_t>(bytes[i] + static_cast<std::uint32_t>(CProto::get_mask(index)));
    }
    // Only the square is reduced by the modulus; the total is simply cut to its low 16 bits.
    bytes[0] = static_cast<std::uint8_t>(sum >> 8);
    bytes[1] = static_cast<std::uint8_t>(sum);
    return bytes;
}

TEST_F(CProtoTest, BlockWiseEncAndDecAgreeWithTheByteRulesAtEveryLength) {
    std::uint32_t noise = 12345;
    // A fixed start value makes the bytes the same in each run, so a failing length can be
    // reproduced. The unsigned overflow is well defined.
    const auto next = [&] { return static_cast<std::uint8_t>((noise = noise * 1103515245u + 12345u) >> 16); };
    // The numbers lie around the table edge at 128, need a wide square, or are negative; -130
    // starts at entry 126.
    for (const int sendID : {0, 1, 7, 127, 128, 129, 100000, -1, -130}) {
        for (std::size_t length = 0; length < 600; ++length) {
            Bytes frame(length + 2);
            for (auto& b : frame) b = next();
            Bytes ours = frame;
            CProto::enc(ours, sendID);
            ASSERT_EQ(ours, ReferenceEnc(frame, sendID)) << "enc, body of " << length << ", frame " << sendID;

            // dec: [count][body][checksum of code + plain bytes], every body byte scrambled from entry 0.
            Bytes plain(length + 4);
            for (auto& b : plain) b = next();
            const std::size_t count = length + 2;
            plain[0] = static_cast<std::uint8_t>(count >> 8);
            plain[1] = static_cast<std::uint8_t>(count);
            // Heartbeat types skip the checksum test, so 3 takes their place and the checksum
            // stays in play. With an empty body, byte 2 already belongs to the checksum and must
            // not be changed.
            if (length > 0 && (plain[2] == 5 || plain[2] == 6)) plain[2] = 3;
            // Starts from the code that is passed to dec below.
            std::int64_t sum = 9;
            for (std::size_t i = 2; i < count; ++i) sum += plain[i];
            plain[count] = static_cast<std::uint8_t>(sum >> 8);
            plain[count + 1] = static_cast<std::uint8_t>(sum);
            Bytes scrambled = plain;
            for (std::size_t i = 2; i < count; ++i)
                scrambled[i] = static_cast<std::uint8_t>(scrambled[i] + CProto::get_mask(static_cast<std::int64_t>(i - 2)));
            CProto::dec(scrambled, 9);
            ASSERT_EQ(scrambled, plain) << "dec, body of " << length;
        }
    }
}

struct Inner {
    std::int16_t a = 0;
    bool b = false;
    // The order in tie is the order on the wire. It holds references, so the object must outlive
    // the result.
    auto ProtoFields() const { return std::tie(a, b); }
};

struct Outer {
    std::int32_t id = 0;
    std::string name;
    Inner inner;
    std::vector<std::int16_t> list;
    std::shared_ptr<Inner> missing;
    auto ProtoFields() const { return std::tie(id, name, inner, list, missing); }
};

TEST_F(CProtoTest, EncodesFieldsBigEndian) {
    Bytes s;
    EXPECT_TRUE(CProto::Encoder<std::int32_t>(s, 0x01020304));
    EXPECT_TRUE(CProto::Encode(s, std::int16_t{-2}));
    EXPECT_TRUE(CProto::Encode(s, true));
    EXPECT_TRUE(CProto::Encode(s, std::int64_t{-1} << 56));
    EXPECT_TRUE(CProto::Encode(s, 1.0f));
    // A single byte takes two on the wire with the value first: 7 becomes 7, 0, unlike the 16-bit
    // numbers.
    EXPECT_TRUE(CProto::Encode(s, std::uint8_t{7}));
    // The length counts bytes, not characters: this one letter has length 2. The empty optional
    // further down is written as length 0.
    EXPECT_TRUE(CProto::Encode(s, std::string("\xC3\xA9")));
    EXPECT_TRUE(CProto::Encode(s, Bytes{9, 8}));
    EXPECT_TRUE(CProto::Encode(s, std::optional<Bytes>{}));
    EXPECT_EQ(s, (Bytes{0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE, 0x01, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0, 7, 0,
                        0x00, 0x02, 0xC3, 0xA9, 0x00, 0x02, 9, 8, 0x00, 0x00}));
}

TEST_F(CProtoTest, EncodesRecordsWithNestedLengths) {
    Outer o;
    o.id = 5;
    o.name = "ab";
    o.inner = {0x0102, true};
    o.list = {1, 2};
    Bytes s;
    // Nested objects and lists get a two-byte length in front, counted in bytes and not in
    // elements; the outermost record gets none.
    ASSERT_TRUE(CProto::EncodeProto(s, o));
    EXPECT_EQ(s, (Bytes{0, 0, 0, 5,             // id
                        0, 2, 'a', 'b',         // name
                        0, 3, 0x01, 0x02, 1,    // inner: length of its fields, then the fields
                        0, 4, 0, 1, 0, 2,       // list: length of the encoded elements
                        0, 0}));                // missing object
}

// Lengths are 16 bits wide, so 65535 bytes is the limit. In the record, id comes before the name
// that is too long, and nothing of it may remain in the stream either.
TEST_F(CProtoTest, LengthsThatDoNotFitFailAndLeaveTheStream) {
    Bytes s{1, 2};
    EXPECT_FALSE(CProto::Encode(s, std::string(70000, 'x')));
    EXPECT_FALSE(CProto::Encode(s, std::vector<std::int32_t>(20000, 1)));  // 80000 encoded bytes
    Outer o;
    o.name.assign(65536, 'y');
    EXPECT_FALSE(CProto::EncodeProto(s, o));
    EXPECT_EQ(s, (Bytes{1, 2}));
    EXPECT_TRUE(CProto::Encode(s, std::string(65535, 'z')));
    EXPECT_EQ(s.size(), 2u + 2u + 65535u);
}

TEST_F(CProtoTest, BitConvertIsMostSignificantFirst) {
    EXPECT_EQ(CProto::BitConvertToBytes(std::int32_t{-2}), (Bytes{0xFF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(CProto::BitConvertToBytes(std::int16_t{0x1234}), (Bytes{0x12, 0x34}));
    EXPECT_EQ(CProto::BitConvertToBytes(std::int64_t{0x0102030405060708}), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(CProto::BitConvertToBytes(-2.0f), (Bytes{0xC0, 0x00, 0x00, 0x00}));
    EXPECT_EQ(CProto::BitConvertToBytes(1.0), (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
