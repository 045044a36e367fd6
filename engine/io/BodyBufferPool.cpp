/*
 * Parks emptied byte vectors in one process-wide list behind a mutex. `Give` adds a vector's
 * memory, `Take` hands out the tightest fit or allocates afresh, and `total` stays equal to the
 * summed capacities of the list, which `Give` checks against the byte limit.
 */
#include "engine/io/BodyBufferPool.h"

#include <mutex>

namespace engine {
namespace {

struct Pool {
    std::mutex mutex;
    std::vector<std::vector<std::uint8_t>> buffers;
    std::size_t total = 0;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

std::vector<std::uint8_t> BodyBufferPool::Take(std::size_t capacity) {
    if (capacity >= kMinCapacity && capacity <= kMaxCapacity) {
        Pool& p = ThePool();
        std::lock_guard lock(p.mutex);
        // The smallest buffer that fits, so big ones stay for big bodies.
        std::size_t best = p.buffers.size();
        // `best` equal to the list size means nothing fits yet. With 1 MiB, 256 KiB and 512 KiB
        // parked, a request for 300 KiB settles on 512 KiB.
        for (std::size_t i = 0; i < p.buffers.size(); ++i)
            if (p.buffers[i].capacity() >= capacity &&
                (best == p.buffers.size() || p.buffers[i].capacity() < p.buffers[best].capacity()))
                best = i;
        if (best != p.buffers.size()) {
            std::vector<std::uint8_t> out = std::move(p.buffers[best]);
            p.buffers.erase(p.buffers.begin() + static_cast<std::ptrdiff_t>(best));
            p.total -= out.capacity();
            return out;
        }
    }
    std::vector<std::uint8_t> out;
    out.reserve(capacity);
    return out;
}

void BodyBufferPool::Give(std::vector<std::uint8_t>&& buffer) {
    const std::size_t capacity = buffer.capacity();
    if (capacity < kMinCapacity || capacity > kMaxCapacity) return;
    Pool& p = ThePool();
    std::lock_guard lock(p.mutex);
    // With 40 MiB parked, a 10 MiB buffer is refused (50 > 48). Returning early leaves the vector
    // with its owner, memory included.
    if (p.buffers.size() >= kMaxBuffers || p.total + capacity > kMaxTotal) return;
    buffer.clear();
    p.total += capacity;
    p.buffers.push_back(std::move(buffer));
}

void BodyBufferPool::Clear() {
    Pool& p = ThePool();
    std::lock_guard lock(p.mutex);
    p.buffers.clear();
    p.total = 0;
}

}  // namespace engine
