#include "shell/host/MainControl.h"

#include "engine/core/ComponentRegistry.h"
#include "shell/boot/FirstUtil.h"
#include "shell/boot/GameDefine.h"
#include "shell/boot/GameSetting.h"
#include "shell/boot/Global.h"
#include "shell/boot/UpdateWork.h"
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
        if (UpdateWork* work = UpdateWork::Instance()) work->SetInfoTip("MainControl.InitFirstUtil");
    }
    // The resource manager takes over the boot's file lists once it exists (InitFileDic); until then the
    // lists stay with FirstResource.
}

}  // namespace vorn
