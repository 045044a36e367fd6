// Content versions compare as dotted numbers; other texts keep the ordinal order.
#include <gtest/gtest.h>

#include "shell/boot/VersionOrder.h"

namespace {

TEST(VersionOrderTest, DottedNumbersCompareAsNumbersAndOtherTextsOrdinally) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // A missing part counts as zero, so "1.0" equals "1.0.0". One part that is no number makes the
    // whole comparison ordinal: "1.0.10a" comes before "1.0.9" because '1' sorts before '9'.
    for (const Case c : {Case{"1.0.10", "1.0.9", 1}, Case{"1.0.9", "1.0.10", -1}, Case{"1.0.001", "1.0.001", 0},
                         Case{"1.0.002", "1.0.001", 1}, Case{"1.1", "1.0.500", 1}, Case{"1.0", "1.0.0", 0},
                         Case{"2", "10", -1}, Case{"1.0.b", "1.0.a", 1}, Case{"1.0.10a", "1.0.9", -1},
                         Case{"", "1.0.0", -1}}) {
        EXPECT_EQ(vorn::CompareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}

}  // namespace
