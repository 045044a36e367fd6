#pragma once
// Static helpers of the resource manager. The content unmasking itself is the content library's
// (shell/common/content/ContentMask.h), shared with the packer.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class Util {
public:
    // Content unmasking of the script bundles: the first four bytes (little-endian) seed a 32-bit linear
    // congruential generator whose state bytes are XORed over the rest, the state advancing at every index
    // that is a multiple of four. Its own inverse. The constants are the settings content.mask_multiplier and
    // content.mask_increment, shared with vorn-pack.
    static void _MaskData(std::span<std::uint8_t> data);
    static void _MaskData(std::span<std::uint8_t> data, std::uint32_t multiplier, std::uint32_t increment);

    // Same as FirstUtil::SimpleXor.
    static void SimpleXor(std::span<std::uint8_t> data, std::uint8_t key);
    // Same as FirstUtil::ReadAllLines.
    static std::vector<std::string> ReadAllLines(std::string_view txt);

    // The package's bundle folder: "jar:file://PACKAGE!/assets/Android/".
    static std::string GetStreamingAssetsPathABLoad();
    // Whole seconds of the system file-time count (100-ns ticks since 1601-01-01): the cache-breaking
    // version of a CDN address.
    static long long FileTimeSeconds();
};

}  // namespace vorn
