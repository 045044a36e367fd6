/*
 * Takes start-up from the boot state to a running Lua host. Awake copies the FirstUtil settings
 * into Global and GameDefine, then gives the boot's file lists to ResourceManager::InitFileDic.
 * Its completion callback enters FirstInit, which sets the font, adds the MainLua component and
 * calls the script's own FirstInit. The boot's lists are emptied only after the resource manager
 * has been given them.
 */
#include "shell/host/MainControl.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Font.h"
#include "engine/core/ComponentRegistry.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/GameDefine.h"
#include "shell/common/GameSetting.h"
#include "shell/common/Global.h"
#include "shell/common/BootEntry.h"
#include "shell/common/Log.h"
#include "shell/host/MainLua.h"
#include "shell/resources/CommonUtil.h"
#include "shell/resources/ResourceManager.h"
#include "shell/telemetry/RecordMsg.h"

namespace vorn {

VORN_COMPONENT(MainControl);

void MainControl::Awake() {
    SingletonComponent<MainControl>::Awake();
    _awakeTime = std::chrono::system_clock::now();
    FirstUtil::AddStepLog("10,MainControlAwake:");
    InitCs();
}

void MainControl::InitCs() {
    GameSetting::Init();
    InitFirstUtil();
}

void MainControl::InitFirstUtil() {
    Global::OutVersion = FirstUtil::OutVersion;
    Global::PackVersion = FirstUtil::PackVersion;
    GameDefine::SDKName = FirstUtil::SDKName;
    GameDefine::isShowLog = FirstUtil::IsShowLog;
    // The update URL and the root path are optional in the boot state; an absent one is stored as
    // an empty string.
    GameDefine::UpdateUrl = FirstUtil::UpdateUrl.value_or("");
    GameDefine::LoadRootPath = FirstUtil::LoadRootPath.value_or("");
    GameDefine::CheckCtr = FirstUtil::CheckCtr;
    GameDefine::BgLoading = FirstUtil::BgLoading;
    GameDefine::CtrPara1 = FirstUtil::CtrPara1;
    GameDefine::CtrPara2 = FirstUtil::CtrPara2;
    GameDefine::IsMutLang = FirstUtil::IsMutLang;
    GameDefine::Langs = FirstUtil::Langs;
    GameDefine::CurrLang = FirstUtil::CurrLang;
    RecordMsg::Init();
    if (FirstUtil::ApkId == "WebGL_hyxq_weixin_dev") {
        BootEntry::InfoTip("MainControl.InitFirstUtil");
    }

    // A list the boot never read (no package list, no out list, no server answer) is an empty one.
    static const FirstResource::FileDic kNone;
    // Turns a null list pointer into a reference to kNone, which is static so that the returned
    // reference stays valid after the lambda ends.
    auto listOf = [](const FirstResource::FileDic* dic) -> const FirstResource::FileDic& { return dic ? *dic : kNone; };
    // The callback can outlive this component, so it captures a Ref and tests it instead of
    // capturing this.
    engine::Ref<MainControl> self(this);
    ResourceManager* resources = ResourceManager::Instance();
    // Without a manager the lists stay filled, the font is not registered and the callback that
    // leads to FirstInit is not handed over.
    if (resources == nullptr) {
        Log::Error("MainControl: no resource manager, the game cannot start");
        return;
    }
    resources->InitFileDic(listOf(FirstResource::AppFileDic()), listOf(FirstResource::SdFileDic()),
                           listOf(FirstResource::ServerFileDic()), [self] {
                               if (MainControl* control = self.get()) control->FirstInit();
                           });
    // The resource manager keeps its own copies.
    if (FirstResource::_appFileDic) FirstResource::_appFileDic->clear();
    if (FirstResource::_sdFileDic) FirstResource::_sdFileDic->clear();
    if (FirstResource::_serverFileDic) FirstResource::_serverFileDic->clear();
    // The three lists above may be absent and are tested first; the size table is a plain object
    // and needs no test.
    FirstResource::_fileSizeDic.clear();
    RegisterBootFont();
}

void MainControl::RegisterBootFont() {
    // Later loads of the font bundle reuse the font the boot already holds.
    std::shared_ptr<engine::Font> font;
    // An absent FontAb leaves font null and ends in the same error as a bundle that lacks the
    // asset.
    if (FirstUtil::FontAb) font = FirstUtil::FontAb->LoadAsset<engine::Font>("gamefont");
    if (!font) {
        Log::Error("MainControl: the boot's font bundle holds no \"gamefont\"");
        return;
    }
    if (ResourceManager* resources = ResourceManager::Instance()) resources->MualAddAsset(CommonUtil::GameFontPath, font, 1);
}

std::function<void()> MainControl::SetGameFont = [] { CommonUtil::SetGameFont(); };

void MainControl::FirstInit() {
    if (SetGameFont) SetGameFont();
    InitLua();
    // MainLua::CallGlobal does nothing without an environment, so the script's FirstInit is
    // reached only if MainLua::Awake has run by the time AddComponent returns.
    if (MainLua* lua = _luaModule.get()) lua->FirstInit();
}

void MainControl::InitLua() { _luaModule = AddComponent<MainLua>(); }

}  // namespace vorn
