// FmodUtil for the scripts: banks, keyed one-shot events, parameters and volume.
#include "engine/lua/LuaClass.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/platform/CheckFrame.h"
#include "shell/platform/FmodUtil.h"

namespace vorn {

// Puts the sound functions on one class table as static entries, called without an object, and
// binds the CheckFrame component as a second class. Each sound function carries a list of names
// for its script arguments, which has to be kept in step with the C++ signature.
void BindFmodUtil(engine::LuaEnv& env) {
    using engine::LuaArgs;
    engine::LuaClass<FmodUtil>(env, "FmodUtil")
        .Static("PlayOneShot", &FmodUtil::PlayOneShot, LuaArgs("path", "position"))
        .Static("PlayOneShotPara", &FmodUtil::PlayOneShotPara, LuaArgs("path", "volume", "paraValue", "position"))
        .Static("StopEvent", &FmodUtil::StopEvent, LuaArgs("key", "allowFadeout"))
        .Static("LoadBank", &FmodUtil::LoadBank, LuaArgs("bankPath", "bankName", "loadSamples"))
        .Static("UnloadBank", &FmodUtil::UnloadBank, LuaArgs("bankName", "isSure"))
        .Static("SetParameterValue", &FmodUtil::SetParameterValue, LuaArgs("key", "name", "value"))
        .Static("SetParameterValueByIndex", &FmodUtil::SetParameterValueByIndex, LuaArgs("key", "index", "value"))
        .Static("SetVolume", &FmodUtil::SetVolume, LuaArgs("key", "value"));
    // frameCnt belongs to an instance. The base must be bound before this line runs, which
    // BindLuaApi ensures by calling BindEngineScene earlier.
    engine::LuaClass<CheckFrame>(env, "CheckFrame").Base<engine::Behaviour>().Field("frameCnt", &CheckFrame::frameCnt);
}

}  // namespace vorn
