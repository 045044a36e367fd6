// The SDK records write the same JSON, byte for byte, whatever way their fields are declared: every
// field filled, read back from that JSON, and written again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/sdk/facade/DeviceInfo.h"
#include "shell/sdk/facade/OauthInfo.h"
#include "shell/sdk/facade/PlatformInfo.h"
#include "shell/sdk/facade/ProductInfo.h"
#include "shell/sdk/facade/ShareData.h"
#include "shell/sdk/facade/ShareItem.h"
#include "shell/sdk/facade/TencentLocationData.h"
#include "shell/sdk/facade/TencentLocationPOI.h"
#include "shell/sdk/facade/ZephRole.h"
#include "shell/sdk/facade/ZephUser.h"

namespace ZephSDK {
namespace {

// Each declared property of the record gets its own name's text (numbers and records as they need).
template <class R>
std::string Filled() {
    // The loop below asks the class for its properties, so a newly declared field is filled
    // without a change here and then shows up as a difference from the expected text.
    R r;
    std::string in = "{";
    for (const ZephProperty* p : R::Class().properties()) {
        const std::string& n = p->name;
        // Each value contains its own field name, for example "v_uid" for uid, so two fields that
        // get swapped or share storage are noticed.
        std::string v = "\"v_" + n + "\"";
        // This field comes back as a bare 7 without quotes, so it is given a number and not the
        // name text.
        if (n == "code") v = "7";
        // A nested record needs an object here; its members are written back inside the outer
        // record.
        if (n == "content") v = R"({"uid":"u1","name":"n1"})";
        // Neither id nor title is among the fields that TencentLocationPOI writes in its own case
        // below. This entry therefore also shows that undeclared keys of list items are kept.
        if (n == "poiList") v = R"([{"id":"p1","title":"t1"}])";
        in += (in.size() > 1 ? "," : "") + ("\"" + n + "\":") + v;
    }
    // "open" is a key that none of these records declares. It must survive and be written after
    // the declared fields, which is why it ends each expected text. The leading comma relies on at
    // least one declared property before it.
    r.fromJson(in + ",\"open\":\"o\"}");
    const std::string out = r.toJson();
    // A fresh record is used for the second reading, so nothing left over in r can hide a field
    // that was lost.
    R again;
    again.fromJson(out);
    // This shows only that writing is stable. A field dropped in both passes would still agree
    // here and is caught by the literal texts in the test below.
    EXPECT_EQ(again.toJson(), out);
    return out;
}

// Written by the records as they were before their fields were declared once (ZEPH_FIELD).
TEST(RecordJson, EveryRecordWritesItsFieldsInTheirDeclaredOrder) {
    // The expected texts are spelled out and not built from properties(), so renaming a field or
    // changing the order of the declarations makes a case fail. Filled runs while this list is
    // being built, so its own mismatches are reported before the comparison starts.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Filled<ZephUser>(),
         R"({"uid":"v_uid","name":"v_name","open":"o"})"},
        {Filled<ZephRole>(),
         R"({"roleId":"v_roleId","roleName":"v_roleName","roleLevel":"v_roleLevel","serverId":"v_serverId","serverName":"v_serverName","open":"o"})"},
        {Filled<OauthInfo>(),
         R"({"code":7,"msg":"v_msg","content":{"uid":"u1","name":"n1"},"open":"o"})"},
        {Filled<DeviceInfo>(),
         R"({"deviceId":"v_deviceId","deviceName":"v_deviceName","deviceType":"v_deviceType","appVersion":"v_appVersion","sdkVersion":"v_sdkVersion","osVersion":"v_osVersion","networkName":"v_networkName","operatorName":"v_operatorName","packageName":"v_packageName","open":"o"})"},
        {Filled<PlatformInfo>(),
         R"({"zephgid":"v_zephgid","zephpid":"v_zephpid","zephpidraw":"v_zephpidraw","zephptag":"v_zephptag","zephptagraw":"v_zephptagraw","channelZeph":"v_channelZeph","channelSY":"v_channelSY","open":"o"})"},
        {Filled<ProductInfo>(),
         R"({"price":"v_price","productId":"v_productId","productName":"v_productName","productDesc":"v_productDesc","productCount":"v_productCount","rate":"v_rate","coinName":"v_coinName","uid":"v_uid","serverId":"v_serverId","roleId":"v_roleId","roleName":"v_roleName","roleLevel":"v_roleLevel","callbackInfo":"v_callbackInfo","open":"o"})"},
        {Filled<ShareData>(),
         R"({"url":"v_url","qrdata":"v_qrdata","qrcode":"v_qrcode","fullurl":"v_fullurl","iconurl":"v_iconurl","title":"v_title","desc":"v_desc","open":"o"})"},
        {Filled<ShareItem>(),
         R"({"shareType":"v_shareType","title":"v_title","desc":"v_desc","link":"v_link","imagePath":"v_imagePath","imageUrl":"v_imageUrl","thumbPath":"v_thumbPath","uid":"v_uid","roleId":"v_roleId","roleName":"v_roleName","serverId":"v_serverId","open":"o"})"},
        {Filled<TencentLocationPOI>(),
         R"({"name":"v_name","address":"v_address","catalog":"v_catalog","distance":"v_distance","latitude":"v_latitude","longitude":"v_longitude","uid":"v_uid","direction":"v_direction","open":"o"})"},
        {Filled<TencentLocationData>(),
         R"({"latitude":"v_latitude","longitude":"v_longitude","altitude":"v_altitude","accuracy":"v_accuracy","name":"v_name","address":"v_address","nation":"v_nation","province":"v_province","city":"v_city","district":"v_district","town":"v_town","village":"v_village","street":"v_street","streetNo":"v_streetNo","poiList":[{"id":"p1","title":"t1"}],"open":"o"})"},
    };
    // A mismatch does not stop the loop, so one run reports each record that differs.
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace ZephSDK
