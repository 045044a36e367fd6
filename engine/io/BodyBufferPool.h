#pragma once
// Recycles the memory of response bodies. Downloads come in runs of similar sizes (content files of a
// hot update, a burst of web loads); handing a finished body's memory to the next request saves the
// allocator returning it to the system and the next request faulting it in again, page by page.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class BodyBufferPool {
public:
    // An empty vector with at least `capacity` reserved (from the pool when one fits).
    static std::vector<std::uint8_t> Take(std::size_t capacity);
    // Gives a body's memory back; kept only while the pool is below its limits, otherwise freed.
    static void Give(std::vector<std::uint8_t>&& buffer);
    // Frees everything the pool holds.
    static void Clear();

    static constexpr std::size_t kMaxBuffers = 8;
    static constexpr std::size_t kMinCapacity = 64 * 1024;
    static constexpr std::size_t kMaxCapacity = 16u << 20;
    static constexpr std::size_t kMaxTotal = 48u << 20;
};

}  // namespace engine
