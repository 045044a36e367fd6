// GameDefine for the scripts: every setting as a static property under its own name. The loading
// background (a texture) waits for the texture binding of the full Lua API.
#include "engine/lua/LuaClass.h"
#include "shell/common/GameDefine.h"
#include "shell/host/binding/LuaApi.h"

namespace vorn {

// Builds a single class table on which scripts find the game's settings, the platform flags and
// two helper functions. The settings are bound by the address of the C++ variable, so scripts and
// C++ work on the same storage and there is no second copy to keep in step. The platform flags are
// bound through getters instead, and the helpers as plain static calls. A setting added to
// GameDefine stays unknown to scripts until it gets an entry here.
void BindGameDefine(engine::LuaEnv& env) {
    using G = GameDefine;
    // The quoted text is the name scripts use, so changing it breaks the scripts that read it,
    // while renaming the C++ member alone does not. The flags at the end get a getter and no
    // setter, which leaves scripts no way to assign them. Returning the flag by value also means
    // that its address is not needed, as it would be for StaticField.
    engine::LuaClass<G>(env, "GameDefine")
        .StaticField("SERVERLIST_URL", &G::SERVERLIST_URL)
        .StaticField("isActiveSDK", &G::isActiveSDK)
        .StaticField("RECORD_URL", &G::RECORD_URL)
        .StaticField("FEEDBACK_TIP", &G::FEEDBACK_TIP)
        .StaticField("SDKName", &G::SDKName)
        .StaticField("isShowLog", &G::isShowLog)
        .StaticField("GameName", &G::GameName)
        .StaticField("WelcomeWord", &G::WelcomeWord)
        .StaticField("tempAgentId", &G::tempAgentId)
        .StaticField("UpdateUrl", &G::UpdateUrl)
        .StaticField("LoadRootPath", &G::LoadRootPath)
        .StaticField("CheckCtr", &G::CheckCtr)
        .StaticField("MixCodePre", &G::MixCodePre)
        .StaticField("resType", &G::resType)
        .StaticField("SpcType", &G::SpcType)
        .StaticField("CtrPara1", &G::CtrPara1)
        .StaticField("CtrPara2", &G::CtrPara2)
        .StaticField("IsMutLang", &G::IsMutLang)
        .StaticField("Langs", &G::Langs)
        .StaticField("CurrLang", &G::CurrLang)
        .StaticField("EditorShowCollision", &G::EditorShowCollision)
        .StaticField("EditorShowTileLine", &G::EditorShowTileLine)
        .StaticField("EditorNoTarget", &G::EditorNoTarget)
        .StaticField("EditorShowEffectTime", &G::EditorShowEffectTime)
        .StaticField("EditorShowAttr", &G::EditorShowAttr)
        .StaticField("EditorShowGoodsId", &G::EditorShowGoodsId)
        .StaticField("EditorClickBuy", &G::EditorClickBuy)
        .StaticField("EditorBuyBind", &G::EditorBuyBind)
        .StaticField("EditorShowAttrID", &G::EditorShowAttrID)
        .StaticField("EditorRefreshPath", &G::EditorRefreshPath)
        .StaticField("EditorRefreshScript", &G::EditorRefreshScript)
        .StaticField("EditorColorProtocol", &G::EditorColorProtocol)
        .StaticField("EditorBuyNum", &G::EditorBuyNum)
        .StaticProperty("VORN_EDITOR", [] { return G::VORN_EDITOR; })
        .StaticProperty("VORN_ANDROID", [] { return G::VORN_ANDROID; })
        .StaticProperty("TOUTIAO", [] { return G::TOUTIAO; })
        .StaticProperty("VORN_IOS", [] { return G::VORN_IOS; })
        .StaticProperty("VORN_STANDALONE", [] { return G::VORN_STANDALONE; })
        .StaticProperty("VORN_WEBGL", [] { return G::VORN_WEBGL; })
        .Static("IsSpc", &G::IsSpc)
        .Static("SwitchValue", &G::SwitchValue);
}

}  // namespace vorn
