// The SDK's records: every property a text entry under its own name, nested users and POI lists.
#include <gtest/gtest.h>

#include "shell/sdk/facade/DeviceInfo.h"
#include "shell/sdk/facade/OauthInfo.h"
#include "shell/sdk/facade/PlatformInfo.h"
#include "shell/sdk/facade/ShareFactory.h"
#include "shell/sdk/facade/SpecialApiTarnjm.h"
#include "shell/sdk/facade/SpecialApiUtil.h"
#include "shell/sdk/facade/TencentLocationData.h"

using namespace ZephSDK;

// Parses JSON into the SDK's records, checks the typed fields and then what toJson writes back.
// The later tests cover the rule for a successful login, the conversion of list items, the records
// preset by the share factory and two lookups by number. They share no state and can run in any
// order.
TEST(ZephRecords, RoundTripByPropertyNames) {
    // ZEPHPIDRAW finds its property despite the capitals and is written back in the declared
    // spelling, the number 7 becomes the text "7", and the undeclared "other" is kept.
    PlatformInfo p(R"({"zephgid":"g","ZEPHPIDRAW":"274","channelSY":7,"other":"o"})");
    EXPECT_EQ(p.zephgid, "g");
    EXPECT_EQ(p.zephpidraw, "274");
    EXPECT_EQ(p.channelSY, "7");
    // An absent field stays null and is left out of the JSON instead of being written as null.
    EXPECT_EQ(p.zephpid, std::nullopt);
    EXPECT_EQ(p.get("other"), "o");
    EXPECT_EQ(p.toJson(), R"({"zephgid":"g","zephpidraw":"274","channelSY":"7","other":"o"})");

    EXPECT_EQ(ZephEntity::ToJson(static_cast<DeviceInfo*>(nullptr)), std::nullopt);
    // An empty text gives an empty record, not an error.
    EXPECT_EQ(DeviceInfo("").toJson(), "{}");
    EXPECT_EQ(DeviceInfo::FromJson(R"({"deviceId":"d"})")->deviceId, "d");
}

TEST(ZephRecords, OauthNeedsAUserWithUid) {
    // Success needs code 1, a user and a uid that is not empty; each of these three lines breaks
    // one of the conditions.
    EXPECT_FALSE(OauthInfo(R"({"code":1})").isOauthSucc());
    EXPECT_FALSE(OauthInfo(R"({"code":1,"content":{"uid":""}})").isOauthSucc());
    EXPECT_FALSE(OauthInfo(R"({"code":-1,"content":{"uid":"u"}})").isOauthSucc());
    // The code comes in as text, is held as a number and goes out as 1 without quotes.
    OauthInfo ok(R"({"code":"1","msg":"m","content":{"uid":"u","name":"n"}})");
    EXPECT_TRUE(ok.isOauthSucc());
    EXPECT_EQ(ok.content->name, "n");
    EXPECT_EQ(ok.toJson(), R"({"code":1,"msg":"m","content":{"uid":"u","name":"n"}})");
}

TEST(ZephRecords, LocationWithPoiList) {
    // The stray 3 is not an object. It keeps its place as an empty record, so the list still has
    // three items.
    TencentLocationData d(R"({"city":"c","poiList":[{"name":"a","distance":12.5},{"name":"b"},3]})");
    ASSERT_TRUE(d.poiList.has_value());
    ASSERT_EQ(d.poiList->size(), 3u);
    EXPECT_EQ((*d.poiList)[0]->distance, "12.5");
    EXPECT_EQ((*d.poiList)[1]->name, "b");
    EXPECT_EQ((*d.poiList)[2]->toJson(), "{}");
    EXPECT_EQ(d.toJson(), R"({"city":"c","poiList":[{"name":"a","distance":"12.5"},{"name":"b"},{}]})");
}

TEST(ZephRecords, ShareFactoryTypes) {
    EXPECT_EQ(ShareFactory::createText("t")->toJson(), R"({"shareType":"text","desc":"t"})");
    EXPECT_EQ(ShareFactory::createLink("T", "D", "L", "P")->toJson(),
              R"({"shareType":"link","title":"T","desc":"D","link":"L","thumbPath":"P"})");
    EXPECT_EQ(ShareFactory::createImage("i")->toJson(), R"({"shareType":"image","imagePath":"i"})");
    // Keys follow the declared order and not the argument order, so desc comes before imagePath.
    EXPECT_EQ(ShareFactory::createImageWithText("i", "t")->toJson(),
              R"({"shareType":"imageWithText","desc":"t","imagePath":"i"})");
}

TEST(ZephRecords, ChannelCodesAndNames) {
    // Only some inputs are remapped: -2 gives 2, -1 gives 1 and 1 gives 0, while 5 and -7 pass
    // through unchanged.
    const std::pair<std::int32_t, std::int32_t> codes[] = {{-2, 2}, {-1, 1}, {0, 0}, {1, 0}, {5, 5}, {-7, -7}};
    for (auto [in, out] : codes) EXPECT_EQ(SpecialApiUtil::GetRawSpecialCode(in), out) << in;
    EXPECT_EQ(SpecialApiTarnjm::getNameById(SpecialApiTarnjm::SHOW_OCS), "客服");
    EXPECT_EQ(SpecialApiTarnjm::getNameById(5001), "圈子");
    // An unknown id gets a fixed fallback name, not an empty text.
    EXPECT_EQ(SpecialApiTarnjm::getNameById(42), "新东西?");
}
