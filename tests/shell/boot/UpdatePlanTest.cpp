// What an update fetches: the base list's names that neither out/ nor the package holds with the listed CRC.
#include <gtest/gtest.h>

#include "shell/boot/UpdatePlan.h"

namespace {

using vorn::UpdatePlan;

std::int64_t SizeOf(std::string_view name) { return static_cast<std::int64_t>(name.size()); }

TEST(UpdatePlanTest, FetchesWhatNeitherOutNorThePackageHoldsInListOrder) {
    const std::string text = "z.ab\t00000001\t1\nb.ab\t00000002\t1\na.ab\t00000003\t1\nc.ab\t00000004\t1\n"
                             "z.ab\t00000001\t1\nbad line\n";
    const UpdatePlan::FileDic base{{"z.ab", "00000001"}, {"b.ab", "00000002"}, {"a.ab", "00000003"}, {"c.ab", "00000004"}};
    const UpdatePlan::FileDic out{{"b.ab", "00000002"}, {"a.ab", "older"}};
    const UpdatePlan::FileDic package{{"c.ab", "00000004"}, {"z.ab", "other"}};
    const UpdatePlan plan = UpdatePlan::Make(text, base, out, &package, SizeOf);
    // z before a: the text's order, each name once; b is installed, c is in the package.
    EXPECT_EQ(plan.downList, (std::vector<std::string>{"z.ab", "a.ab"}));
    EXPECT_EQ(plan.allSize, 8);
    EXPECT_TRUE(plan.unsafeNames.empty());
    const UpdatePlan none = UpdatePlan::Make(text, base, base, nullptr, SizeOf);
    EXPECT_TRUE(none.downList.empty());
    EXPECT_EQ(none.allSize, 0);
}

TEST(UpdatePlanTest, NamesThatCouldLeaveOutAreReportedNotFetched) {
    const std::string text = "../x.ab\t1\t1\nok.ab\t2\t1\n/abs.ab\t3\t1\n";
    const UpdatePlan::FileDic base{{"ok.ab", "2"}};
    const UpdatePlan plan = UpdatePlan::Make(text, base, {}, nullptr, SizeOf);
    EXPECT_EQ(plan.unsafeNames, (std::vector<std::string>{"../x.ab", "/abs.ab"}));
    EXPECT_EQ(plan.downList, (std::vector<std::string>{"ok.ab"}));
}

}  // namespace
