// The system information as the SDK logs and keeps it: the record writes the host's members in the host's
// order (bytes pinned from the hand-written list it replaced), with the safe area only when reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/sdk/facade/wechat/WxSystemInfo.h"
#include "shell/sdk/facade/wechat/ZephWxCommon.h"

namespace ZephSDK {
namespace {

engine::HostSystemInfo Phone() {
    engine::HostSystemInfo i;
    i.brand = "Apple";
    i.model = "iPhone 15 \"Pro\"";
    i.platform = "ios";
    i.system = "iOS 17.1";
    i.version = "8.0.44";
    i.SDKVersion = "3.1.0";
    i.language = "zh_CN";
    i.screenWidth = i.windowWidth = 393;
    i.screenHeight = i.windowHeight = 852;
    i.pixelRatio = 3;
    i.benchmarkLevel = 35;
    i.statusBarHeight = 47.5;
    return i;
}

TEST(WxSystemInfo, WritesTheHostsMembersInOrder) {
    engine::HostSystemInfo withArea = Phone();
    withArea.safeArea = engine::HostSafeArea{0, 393, 59, 818, 393, 759.5};
    withArea.brand = "bad\xff";  // mended, as every SDK text is
    const std::vector<std::pair<engine::HostSystemInfo, std::string>> cases = {
        {Phone(),
         R"({"brand":"Apple","model":"iPhone 15 \"Pro\"","pixelRatio":3.0,"screenWidth":393,"screenHeight":852,"windowWidth":393,"windowHeight":852,"statusBarHeight":47.5,"language":"zh_CN","version":"8.0.44","system":"iOS 17.1","platform":"ios","SDKVersion":"3.1.0","benchmarkLevel":35})"},
        {withArea,
         R"({"brand":"bad)" "\xEF\xBF\xBD" R"(","model":"iPhone 15 \"Pro\"","pixelRatio":3.0,"screenWidth":393,"screenHeight":852,"windowWidth":393,"windowHeight":852,"statusBarHeight":47.5,"language":"zh_CN","version":"8.0.44","system":"iOS 17.1","platform":"ios","SDKVersion":"3.1.0","benchmarkLevel":35,"safeArea":{"left":0.0,"right":393.0,"top":59.0,"bottom":818.0,"width":393.0,"height":759.5}})"},
        {engine::HostSystemInfo{},
         R"({"brand":"","model":"","pixelRatio":1.0,"screenWidth":0,"screenHeight":0,"windowWidth":0,"windowHeight":0,"statusBarHeight":0.0,"language":"","version":"","system":"","platform":"","SDKVersion":"","benchmarkLevel":0})"},
    };
    for (const auto& [info, expected] : cases) {
        const std::string json = ZephWxCommon::SystemInfoJson(info);
        EXPECT_EQ(json, expected);
        // Read back by the same record, it writes the same bytes.
        EXPECT_EQ(WxSystemInfo(ZephText(json)).toJson(), json);
    }
}

}  // namespace
}  // namespace ZephSDK
