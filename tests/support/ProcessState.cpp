/*
 * Resets the engine's and the shell's process-wide holders one after another, beginning with the
 * world and ending with the settings. Holders are not discovered automatically: each one is named
 * here, so a new static holder needs its own line or its value carries over into the next test.
 */
#include "support/ProcessState.h"

#include "engine/app/Application.h"
#include "engine/core/Input.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "engine/render/RenderTexture.h"
#include "hosts/android/AndroidHost.h"
#include "hosts/fmod/FmodStandIn.h"
#include "shell/common/CommonVar.h"
#include "shell/common/FirstLang.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/GameDefine.h"
#include "shell/common/GameSetting.h"
#include "shell/common/Global.h"
#include "shell/common/Log.h"
#include "shell/boot/UpdateWork.h"
#include "shell/host/LuaCallCSharpUtil.h"
#include "shell/common/MainLuaEntry.h"
#include "shell/host/MainControl.h"
#include "shell/host/MainLua.h"
#include "shell/map/MapTypeAttribute.h"
#include "shell/minigame_sdk/GameSdk.h"
#include "shell/map/MonsterTypeAttribute.h"
#include "shell/net/NetHost.h"
#include "shell/platform/WXAudioUtil.h"
#include "shell/resources/AtlasUtil.h"
#include "shell/resources/CommonUtil.h"
#include "shell/resources/ResourceManager.h"
#include "shell/sdk/facade/ZephSDK.h"
#include "shell/sdk/facade/wechat/WxAdapterState.h"
#include "shell/telemetry/FirstRecordMsg.h"
#include "shell/ui/GrayUtil.h"
#include "shell/telemetry/RecordMsg.h"

namespace vorn::test {

void ResetProcessState() {
    // Objects first: their teardown may still write to the holders below.
    engine::World::Get().Reset();
    hosts::FmodStandIn::Get().Reset();
    // Clears the current render target, so that no test starts out drawing into one left by
    // another.
    engine::RenderTexture::active = nullptr;
    engine::Resources::Unmount();
    engine::AssetBundle::UnloadAllAssetBundles(false);
    engine::PlayerPrefs::Close();

    FirstUtil::ResetState();
    MonsterTypeAttribute::Clear();
    // Assigning a fresh value through the accessor resets the whole state at once, so a field
    // added to it later is covered without a change here. Time and the application facts below
    // work the same way.
    GrayUtil::state() = {};
    FirstResource::ResetState();
    FirstLang::Clear();
    GameDefine::ResetState();
    GameSetting::ResetState();
    Global::ResetState();
    Log::ResetState();
    CommonVar::ResetState();
    MainLua::ResetState();
    MainLuaEntry::ResetState();
    // This static member is cleared directly, next to the classes that have a reset call of their
    // own.
    MainControl::SetGameFont = nullptr;
    LuaCallCSharpUtil::ResetState();
    ResourceManager::ResetState();
    CommonUtil::ResetState();
    AtlasUtil::ResetState();
    FirstRecordMsg::ResetState();
    RecordMsg::ResetState();
    NetHost::Reset();
    ZephSDK::ZephSDK::ResetState();
    UpdateWork::ResetState();
    MapTypeAttribute::Clear();
    // The WeChat adapter's state has its own reset function, called in addition to the facade's
    // ResetState above.
    ZephSDK::ResetWeChatAdapterState();
    JX_GAME_SDK::GameSdk::ResetState();
    WXAudioUtil::ResetState();
    hosts::AndroidHost::Get().Reset();

    engine::Input::Reset();
    engine::Time::state() = engine::TimeState{};
    engine::Screen::ResetState();
    engine::Application::facts() = engine::ApplicationFacts{};
    // Drops settings a test has loaded, such as the resolve list and CA path of DevServerProcess,
    // which would otherwise point later requests at a stopped server and a deleted file.
    engine::Settings::ResetToDefaults();
}

}  // namespace vorn::test
