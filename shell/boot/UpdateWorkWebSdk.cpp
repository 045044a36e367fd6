// The boot's start of the publisher SDK on the mini-game host: the key file "sdk/<apk id>.txt" of the
// update root names the init parameters (key TAB value) and the adapters (any other line).
#include <memory>

#include "engine/text/Str.h"
#include "shell/common/FirstUtil.h"
#include "shell/boot/UpdateWork.h"
#include "shell/sdk/core/ZephParam.h"
#include "shell/sdk/facade/ZephSDKPC.h"

namespace vorn {

engine::Routine UpdateWork::InitWebSdk() {
    co_await LoadRootKeyTxt("sdk/" + FirstUtil::ApkId + ".txt", 10);
    const std::string txt = EndDownLoadTxt(true, true);
    auto param = std::make_shared<ZephSDK::ZephParam>();
    auto adapters = std::make_shared<ZephSDK::ZephList>(ZephSDK::ZephType::Text());
    adapters->items.emplace_back(std::string("WxOtherApiAdapter"));
    for (const auto& line : engine::Str::Split(txt, {"\r\n", "\n"})) {
        const auto parts = engine::Str::Split(line, '\t');
        if (parts.empty()) continue;
        const std::string key = engine::Str::Trim(parts[0]);
        if (key.empty()) continue;
        if (parts.size() == 2) param->put(key, engine::Str::Trim(parts[1]));
        else adapters->items.emplace_back(key);
    }
    param->put("appVersion", FirstUtil::PackVersion);
    if (FirstUtil::IsShowLog) param->put("open3rdLog", std::string("true"));
    param->putObj("adapters", adapters);
    ZephSDK::ZephSDKPC::init(param, nullptr);
}

}  // namespace vorn
