// The animated and chat texts and their sprite animation for the scripts. Link callbacks are script
// functions of the link key. The strike colour is a Color value (bound with the engine's values).
#include "engine/core/Math.h"
#include "engine/lua/LuaCallback.h"
#include "engine/lua/LuaClass.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/ui/MotionText.h"
#include "shell/ui/MotionTextChat.h"
#include "shell/ui/UISpriteAnimation.h"

namespace vorn {

void BindMotionText(engine::LuaEnv& env) {
    using M = MotionText;
    engine::LuaClass<M>(env, "MotionText")
        .Base<engine::Behaviour>()
        .Method("Create", &M::Create)
        .Field("deLineTxtColor", &M::deLineTxtColor)
        .Field("defaultColorLine", &M::defaultColorLine)
        .Field("defaultColorLineAtlasName", &M::defaultColorLineAtlasName)
        .Field("IsUnderLine", &M::IsUnderLine);

    using C = MotionTextChat;
    engine::LuaClass<C>(env, "MotionTextChat")
        .Base<engine::Behaviour>()
        .Method("Create", &C::Create)
        .Method("ClearImages", &C::ClearImages);

    using A = UISpriteAnimation;
    engine::LuaClass<A>(env, "UISpriteAnimation")
        .Base<engine::Behaviour>()
        .Field("mFPS", &A::mFPS)
        .Field("mAtlasName", &A::mAtlasName)
        .Field("mPrefix", &A::mPrefix)
        .Field("mLoop", &A::mLoop)
        .Property("isPlaying", &A::isPlaying)
        .Method("Play", &A::Play)
        .Method("Pause", &A::Pause)
        .Method("ResetToBeginning", &A::ResetToBeginning)
        .Method("RebuildSpriteList", &A::RebuildSpriteList);
}

}  // namespace vorn
