// check.txt: the three line forms and the order in which the tables' entries win.
#include <gtest/gtest.h>

#include "shell/common/CheckTxt.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"

namespace {

using vorn::CheckTxt;
using vorn::FirstResource;
using vorn::FirstUtil;

// The tables and settings are static, so SetUp resets both classes before it sets the four keys.
// Tests also call SetUp in the middle to start again with empty tables.
class CheckTxtTest : public ::testing::Test {
protected:
    void SetUp() override {
        FirstResource::ResetState();
        FirstUtil::ResetState();
        FirstUtil::ApkId = "apk";
        FirstUtil::PackageName = "com.pkg";
        FirstResource::ResourceKey = "apk_1.0.0";
        FirstResource::PackageKey = "com.pkg_1.0.0";
    }
    CheckTxt::Extras Apply(std::string_view txt, std::string_view uid = "") {
        CheckTxt::Extras extras;
        CheckTxt::Apply(txt, uid, extras);
        return extras;
    }
};

TEST_F(CheckTxtTest, LineFormsFillOnlyWhatTheyHold) {
    // Empty pieces set nothing: "key;;;1" has an empty URL and server list, so only its fourth
    // piece, the check value, is stored. The fifth piece goes to SpcCheckDic.
    Apply("key;;;1\nk2;u\nid|u\nid3|u3|s3\nk5;u5;s5;c5;7\nctr,x,p1\nctr,x,p1,p2\nluamain,url,crc");
    EXPECT_EQ(FirstResource::CheckDic.at("key"), "1");
    EXPECT_EQ(FirstResource::UpdateUrlDic.count("key"), 0u);
    EXPECT_EQ(FirstResource::ServerListDic.count("key"), 0u);
    EXPECT_EQ(FirstResource::UpdateUrlDic.at("k2"), "u");
    EXPECT_EQ(FirstResource::CheckDic.count("k2"), 0u);
    EXPECT_EQ(FirstResource::UpdateUrlDic2.count("id"), 0u);  // two "|" pieces set nothing
    EXPECT_EQ(FirstResource::UpdateUrlDic2.at("id3"), "u3");
    EXPECT_EQ(FirstResource::ServerListDic2.at("id3"), "s3");
    EXPECT_EQ(FirstResource::SpcCheckDic.at("k5"), "7");
    EXPECT_EQ(FirstUtil::CtrPara1.value_or("-"), "p1");  // the 3-piece "ctr" line is ignored, the 4-piece one sets
    EXPECT_EQ(FirstUtil::CtrPara2.value_or("-"), "p2");
}

TEST_F(CheckTxtTest, UpdateUrlOrderOverTheFourKeys) {
    // Each row removes the current winner: PackageKey, PackageName, ResourceKey, ApkId, then gameDefine.
    const std::string all =
        "com.pkg_1.0.0;u-packagekey\ncom.pkg|u-packagename|\napk_1.0.0;u-resourcekey\napk|u-apkid|\n";
    // Keys with a version are in ";" lines and plain ids in "|" lines, so the order runs across
    // both URL tables. "other" matches none of the four keys and leaves the argument as the
    // result.
    const struct {
        std::string text;
        const char* expected;
    } rows[] = {
        {all, "u-packagekey"},
        {"com.pkg|u-packagename|\napk_1.0.0;u-resourcekey\napk|u-apkid|\n", "u-packagename"},
        {"apk_1.0.0;u-resourcekey\napk|u-apkid|\n", "u-resourcekey"},
        {"apk|u-apkid|\n", "u-apkid"},
        {"other;u-other\n", "u-gamedefine"},
    };
    for (const auto& row : rows) {
        // Without this, the entries of the row before would stay in the tables and still win.
        SetUp();
        Apply(row.text);
        EXPECT_EQ(CheckTxt::PickUpdateUrl("u-gamedefine"), row.expected) << row.text;
    }
}

TEST_F(CheckTxtTest, CheckCtrSpcTypeAndServerList) {
    Apply("apk_1.0.0;;s-resource;1;2\ncom.pkg_1.0.0;;;0;x\napk|u|s-apkid\n");
    EXPECT_EQ(CheckTxt::PickCheckCtr(), "0");      // PackageKey first
    // The bad value does not pass the choice on to the next key, whose line holds 2.
    EXPECT_EQ(CheckTxt::PickSpcType(), 0);         // "x" is not a number: reported, 0
    EXPECT_EQ(CheckTxt::PickServerListUrl("g"), "s-resource");  // no PackageKey / PackageName entry
    SetUp();
    Apply("apk_1.0.0;;;1;2\n");
    EXPECT_EQ(CheckTxt::PickCheckCtr(), "1");
    EXPECT_EQ(CheckTxt::PickSpcType(), 2);
    EXPECT_EQ(CheckTxt::PickServerListUrl("g"), "g");
}

TEST_F(CheckTxtTest, GrayUpdateMatchesTheStoredIdAsASubstring) {
    // The stored id "100" matches because it is part of "1001", although no listed id equals it.
    EXPECT_EQ(Apply("grayupdate,1001;1002,http://gray/,http://gray-list/", "100").tempGrayUpdateUrl, "http://gray/");
    EXPECT_EQ(FirstUtil::TempGrayUpdateServerListUrl.value_or(""), "http://gray-list/");
    EXPECT_EQ(CheckTxt::PickServerListUrl("g"), "http://gray-list/");
    SetUp();
    EXPECT_EQ(Apply("grayupdate,1001,http://gray/", "2002").tempGrayUpdateUrl, "");
    // An empty text is a substring of any text, so a missing id needs its own check to count as no
    // match.
    EXPECT_EQ(Apply("grayupdate,1001,http://gray/", "").tempGrayUpdateUrl, "");  // no stored id: no match
    EXPECT_FALSE(FirstUtil::TempGrayUpdateServerListUrl.has_value());
}

TEST_F(CheckTxtTest, NoCheckIgnoresEveryLine) {
    // Set after SetUp, whose reset would clear it, and before Apply, which reads it.
    FirstUtil::noCheck = 1;
    const auto extras = Apply("com.pkg_1.0.0;u;s;1;2\nluamain,a,b");
    EXPECT_TRUE(FirstResource::UpdateUrlDic.empty());
    EXPECT_TRUE(FirstResource::CheckDic.empty());
    EXPECT_EQ(extras.luaMainUrl, "");
    EXPECT_EQ(CheckTxt::PickCheckCtr(), "");
}

}  // namespace
