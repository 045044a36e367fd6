// CommonUtil for the scripts: the common bundle paths (readable and writable), shader path normalising and
// the file removal helpers. The shader, font, layout and collider operations take engine objects and wait
// for the engine types' bindings.
#include "engine/lua/LuaClass.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/resources/CommonUtil.h"

namespace vorn {

void BindCommonUtil(engine::LuaEnv& env) {
    using C = CommonUtil;
    engine::LuaClass<C>(env, "CommonUtil")
        .StaticField("GameFontPath", &C::GameFontPath)
        .StaticField("FontPrefabPath", &C::FontPrefabPath)
        .StaticField("ParticleAddPath", &C::ParticleAddPath)
        .StaticField("ParticleAlphaBlendPath", &C::ParticleAlphaBlendPath)
        .Static("ChangeShaderPath", &C::ChangeShaderPath)
        .Static("RemoveFile", &C::RemoveFile)
        .Static("RemoveDir", &C::RemoveDir)
        .Static("RemoveOut", &C::RemoveOut);
}

}  // namespace vorn
