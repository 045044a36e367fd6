// The animated and chat texts and their sprite animation for the scripts. Link callbacks are script
// functions of the link key. The strike colour is a Color value (r, g, b, a fields).
#include "engine/core/Math.h"
#include "engine/lua/LuaCallback.h"
#include "engine/lua/LuaClass.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/ui/MotionText.h"
#include "shell/ui/MotionTextChat.h"
#include "shell/ui/UISpriteAnimation.h"

namespace vorn {

void BindMotionText(engine::LuaEnv& env) {
    engine::LuaClass<engine::Color>(env, "Color")
        .ValueType()
        .Constructor<>()
        .Constructor<float, float, float, float>()
        .Field("r", &engine::Color::r)
        .Field("g", &engine::Color::g)
        .Field("b", &engine::Color::b)
        .Field("a", &engine::Color::a);

    using M = MotionText;
    engine::LuaClass<M>(env, "MotionText")
        .Method("Create", &M::Create)
        .Field("deLineTxtColor", &M::deLineTxtColor)
        .Field("defaultColorLine", &M::defaultColorLine)
        .Field("defaultColorLineAtlasName", &M::defaultColorLineAtlasName)
        .Field("IsUnderLine", &M::IsUnderLine);

    using C = MotionTextChat;
    engine::LuaClass<C>(env, "MotionTextChat")
        .Method("Create", &C::Create)
        .Method("ClearImages", &C::ClearImages);

    using A = UISpriteAnimation;
    engine::LuaClass<A>(env, "UISpriteAnimation")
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
