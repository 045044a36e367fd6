/*
 * Checks the two written forms of a version and how the root form is read back.
 */
#include <gtest/gtest.h>

#include "shell/common/content/VersionText.h"

using vorn::VersionText;

namespace {

TEST(VersionTextTest, WritesBothFormsAndReadsTheRootVersion) {
    EXPECT_EQ(VersionText::PackageText("1.0.000"), "version=1.0.000\n");
    EXPECT_EQ(VersionText::RootText("1.0.001"), "1.0.001\n");
    struct Case {
        const char* text;
        const char* version;
    };
    // The first line that is not empty counts, without its trailing blanks, and later lines such
    // as "old" are left alone; a text without one gives an empty version.
    const Case cases[] = {{"1.0.001\n", "1.0.001"}, {"\r\n1.0.002 \t\r\nold\n", "1.0.002"}, {"", ""}, {"\n\n", ""}};
    for (const auto& c : cases) EXPECT_EQ(VersionText::RootVersion(c.text), c.version) << c.text;
}

}  // namespace
