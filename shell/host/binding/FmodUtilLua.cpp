// FmodUtil for the scripts: banks, keyed one-shot events, parameters and volume.
#include "engine/lua/LuaClass.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/platform/CheckFrame.h"
#include "shell/platform/FmodUtil.h"

namespace vorn {

void BindFmodUtil(engine::LuaEnv& env) {
    engine::LuaClass<FmodUtil>(env, "FmodUtil")
        .Static("PlayOneShot", &FmodUtil::PlayOneShot)
        .Static("PlayOneShotPara", &FmodUtil::PlayOneShotPara)
        .Static("StopEvent", &FmodUtil::StopEvent)
        .Static("LoadBank", &FmodUtil::LoadBank)
        .Static("UnloadBank", &FmodUtil::UnloadBank)
        .Static("SetParameterValue", &FmodUtil::SetParameterValue)
        .Static("SetParameterValueByIndex", &FmodUtil::SetParameterValueByIndex)
        .Static("SetVolume", &FmodUtil::SetVolume);
    engine::LuaClass<CheckFrame>(env, "CheckFrame").Field("frameCnt", &CheckFrame::frameCnt);
}

}  // namespace vorn
