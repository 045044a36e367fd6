#pragma once
// Counts the calls of the global operator new made by this test program (replaced in
// AllocationCounter.cpp), so a test can show that a stretch of work allocates nothing.
#include <cstdint>

namespace vorn::test {
std::uint64_t AllocationCount();
}
