// The SDK's own MD5 against the test suite of RFC 1321 (appendix A.5) and lengths round the padding
// boundaries, checked against OpenSSL's digest.
#include "shell/sdk/core/ZephMd5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

namespace {

// Compares Md5Hex with digests it did not compute itself. One test uses a fixed table of texts and
// lower-case hex digests; the other builds binary messages of chosen lengths and takes the
// expected value from OpenSslMd5.
TEST(ZephMd5, Rfc1321Suite) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZephSDK::Md5Hex(c.text), c.digest) << '"' << c.text << '"';
}

std::string OpenSslMd5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    std::string hex;
    for (unsigned i = 0; i < size; ++i) {
        static const char* digits = "0123456789abcdef";
        // High half first, so the byte 0xd4 becomes "d4".
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

TEST(ZephMd5, LengthsAroundThePaddingBoundariesAndAllByteValues) {
    // Padding adds one marker byte and eight length bytes: 55 + 1 + 8 fills one 64-byte block
    // exactly, while 56 needs a second. 119 and 120 repeat this one block later.
    for (std::size_t n : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 127u, 128u, 1000u}) {
        std::string text;
        // 131 is odd, so 256 steps pass through all 256 byte values; the 1000-byte message is long
        // enough to hold them all.
        for (std::size_t i = 0; i < n; ++i) text += static_cast<char>((i * 131 + 7) & 0xff);
        EXPECT_EQ(ZephSDK::Md5Hex(text), OpenSslMd5(text)) << n << " bytes";
    }
}

}  // namespace
