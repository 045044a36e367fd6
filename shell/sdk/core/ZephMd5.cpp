/*
 * Hashes the bytes with OpenSSL and spells the digest out in hex, returning an empty string if the
 * digest call fails.
 */
#include "shell/sdk/core/ZephMd5.h"

#include <openssl/evp.h>

namespace ZephSDK {

std::string Md5Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr) != 1) return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // High four bits first, so byte 0x0a gives "0a".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

}  // namespace ZephSDK
