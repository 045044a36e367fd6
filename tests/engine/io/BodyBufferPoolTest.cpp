/*
 * Checks which buffers the static pool keeps and hands out again, by comparing the addresses of
 * their memory. The pool is shared by the whole process, so the test clears it before, between and
 * after its two halves to count only its own buffers.
 */
#include <gtest/gtest.h>

#include "engine/io/BodyBufferPool.h"

#include <set>

namespace {
using engine::BodyBufferPool;

TEST(BodyBufferPool, ReusesFittingMemoryWithinItsLimits) {
    BodyBufferPool::Clear();
    auto first = BodyBufferPool::Take(1 << 20);
    first.assign(100, 7);
    const auto* memory = first.data();
    BodyBufferPool::Give(std::move(first));

    auto again = BodyBufferPool::Take(512 * 1024);  // smaller request, same memory, handed out empty
    EXPECT_EQ(again.data(), memory);
    EXPECT_TRUE(again.empty());
    auto bigger = BodyBufferPool::Take(2 << 20);  // nothing fits: new memory of the asked size
    EXPECT_GE(bigger.capacity(), 2u << 20);
    EXPECT_NE(bigger.data(), memory);

    // Tiny and huge buffers are not kept; the count is capped.
    std::vector<std::uint8_t> tiny;
    tiny.reserve(1024);
    // The address is noted before the move, after which tiny no longer owns the memory.
    const auto* tinyMemory = tiny.data();
    BodyBufferPool::Give(std::move(tiny));
    EXPECT_NE(BodyBufferPool::Take(1024).data(), tinyMemory);
    BodyBufferPool::Clear();
    const std::size_t n = BodyBufferPool::kMaxBuffers + 4;
    std::vector<std::vector<std::uint8_t>> given;
    std::set<const std::uint8_t*> pointers;
    // All buffers are taken before one is given back; returning each at once would pass the same
    // memory round.
    for (std::size_t i = 0; i < n; ++i) given.push_back(BodyBufferPool::Take(1 << 20));
    for (auto& g : given) {
        pointers.insert(g.data());
        BodyBufferPool::Give(std::move(g));
    }
    std::vector<std::vector<std::uint8_t>> taken;
    std::size_t reused = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Holding on to each buffer keeps its address from being counted twice.
        taken.push_back(BodyBufferPool::Take(1 << 20));
        reused += pointers.count(taken.back().data());
    }
    EXPECT_EQ(reused, BodyBufferPool::kMaxBuffers);
    BodyBufferPool::Clear();
}

}  // namespace
