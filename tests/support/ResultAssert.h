#pragma once
// EXPECT_OK / ASSERT_OK: a succeeded engine::Result or Status, its error message in the failure text.
#include <gtest/gtest.h>

namespace vorn::test {

template <typename R>
testing::AssertionResult Succeeded(const R& result) {
    if (result.ok()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << result.error();
}

}  // namespace vorn::test

#define EXPECT_OK(expr) EXPECT_TRUE(::vorn::test::Succeeded(expr))
#define ASSERT_OK(expr) ASSERT_TRUE(::vorn::test::Succeeded(expr))
